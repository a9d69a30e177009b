#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/GameHost.h"
#include "app/SimCommand.h"
#include "bot/AutoplayBot.h"
#include "bot/FingerStick.h"
#include "engine/input/InputSystem.h"
#include "platform/ads/IAdMediation.h"
#include "tests/support/HeadlessGame.h"
#include "tests/support/TempSaveDir.h"

namespace {

// Special items that come back two seconds after they are taken, so a short run sees offers.
std::filesystem::path QuickItemsConfig(const TempSaveDir& dir) {
    auto path = dir / "quick-items.json";
    std::ofstream(path) << R"({"showInterAdsTime": 60, "canShowInter": true, "showRewardMoneyTime": 2,
                               "showRewardSpeedTime": 2, "moneyValue": "5", "startWithMusic": true})";
    return path;
}

struct SimRun {
    nlohmann::json last;
    std::string log;
};

SimRun Sim(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    EXPECT_EQ(RunSimCommand(args, out, err), 0) << err.str();
    SimRun run;
    run.log = out.str();
    const auto end = run.log.find_last_not_of('\n');
    const auto start = run.log.rfind('\n', end);
    run.last = nlohmann::json::parse(run.log.substr(start == std::string::npos ? 0 : start + 1), nullptr, false);
    return run;
}

// Whether an offer is taken is the seed's draw: seed 1 waves its first offers away, seed 2
// takes its first one and watches the rewarded ad for it.
TEST(BotChoices, SpecialItemsAreClaimedOrDeclinedBySeed) {
    const TempSaveDir temp;
    const std::string config = QuickItemsConfig(temp).string();
    struct Case {
        const char* seed;
        bool claims;
    };
    for (const Case& c : {Case{"1", false}, Case{"2", true}}) {
        // Long enough for the ad of an offer claimed at about 25 s to end and grant its reward.
        const SimRun run = Sim({"--seconds", "45", "--seed", c.seed, "--json", "--bot-log", "--remote-config", config});
        ASSERT_TRUE(run.last.is_object()) << run.log;
        EXPECT_GE(run.last["special_items_offered"].get<int>(), 1) << "seed " << c.seed;
        EXPECT_EQ(run.last["special_items_claimed"].get<int>() > 0, c.claims) << "seed " << c.seed;
        EXPECT_EQ(run.last["rewards_granted"].get<int>() > 0, c.claims) << "seed " << c.seed;
        EXPECT_NE(run.log.find(c.claims ? "claims it and watches the ad" : "declines it"), std::string::npos);
        EXPECT_NE(run.log.find("bot "), std::string::npos) << "--bot-log prints goals";
        EXPECT_NE(run.log.find("special item ('Special"), std::string::npos) << "goals say why they won";
    }
}

// A full-screen ad covers the game: from the first input step under it until it has gone,
// the bot's finger is off the screen.
TEST(BotChoices, NoFingerOnTheScreenWhileAFullScreenAdShows) {
    const TempSaveDir temp;
    HostOptions options = HeadlessGame::Options("Loading");
    options.seed = 2; // claims its first special item: a rewarded ad at about 25 s
    options.remoteConfig = QuickItemsConfig(temp).string();
    GameHost host(options);
    ASSERT_TRUE(host.Start());
    auto* input = host.GetWorld().GetSystem<InputSystem>();
    input->AddSource(std::make_unique<AutoplayBot>(host.GetWorld(), options.seed));
    auto* ads = host.GetWorld().Service<IAdMediation>();
    ASSERT_NE(ads, nullptr);
    int framesUnderAd = 0;
    bool adBefore = false;
    for (int frame = 0; frame < 35 * 60; ++frame) {
        host.Tick(HeadlessGame::kFrame);
        const bool ad = ads->GetShownAd().has_value();
        // The ad appears after the input step of its first frame; the next one lets go.
        if (ad && adBefore) {
            ++framesUnderAd;
            EXPECT_EQ(input->GetFinger(FingerStick::FingerIndex), nullptr) << "frame " << frame;
        }
        adBefore = ad;
    }
    EXPECT_GT(framesUnderAd, 5 * 60) << "the run shows the rewarded ad of a claimed item";
}

} // namespace
