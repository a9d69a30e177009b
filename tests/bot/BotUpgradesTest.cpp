#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "app/GameHost.h"
#include "app/SimCommand.h"
#include "game/progression/OpenScript.h"
#include "game/save/RDataMoney.h"
#include "game/save/RDataOpen.h"
#include "tests/support/TempSaveDir.h"

namespace {

// A save with every zone open and money to spend, as after the last zone.
void LateSave(const TempSaveDir& dir, int money) {
    HostOptions options;
    options.saveDir = dir.Path().string();
    options.firstScene = "MainScene";
    GameHost host(options);
    ASSERT_TRUE(host.Start());
    RDataOpen open(*host.Platform().saveStore);
    for (const OpenScript* zone : host.GetWorld().GetScene().FindObjectsOfType<OpenScript>(true)) {
        open.SetOpenValue(0, zone->saveId);
        open.SetOpenDone(true, zone->saveId);
    }
    host.Platform().saveStore->SetInt(RDataMoney::RData::Money, money);
}

// After the last zone the bot spends: it opens the upgrade panel, buys what the wallet
// pays, the cheapest first, room fee levels too, and closes it again to play on; the
// books agree with every charge.
TEST(BotUpgrades, AfterTheLastZoneTheBotBuysUpgradesAndRoomFeeLevels) {
    const TempSaveDir dir;
    LateSave(dir, 4000);
    std::ostringstream out, err;
    ASSERT_EQ(RunSimCommand({"--seconds", "40", "--seed", "1", "--json", "--bot-log", "--scene", "MainScene",
                             "--save-dir", dir.Path().string()},
                            out, err),
              0)
        << err.str();
    const std::string log = out.str();
    const auto end = log.find_last_not_of('\n');
    const auto start = log.rfind('\n', end);
    const auto last = nlohmann::json::parse(log.substr(start == std::string::npos ? 0 : start + 1), nullptr, false);
    ASSERT_TRUE(last.is_object()) << log;
    EXPECT_GT(last["upgrade_levels"]["walking_speed"].get<int>(), 0) << log;
    EXPECT_GT(last["upgrade_levels"]["carrying"].get<int>(), 0);
    EXPECT_GT(last["upgrade_levels"]["room_fee"].get<int>(), 0);
    EXPECT_GT(last["money_spent_after_complete"].get<int>(), 0);
    EXPECT_EQ(last["invariant_violations"].get<int>(), 0) << last["invariant_first_frames"].dump();
    EXPECT_NE(log.find("buys BuyRoomFeeButton"), std::string::npos);
    EXPECT_NE(last["bot_goal"].get<std::string>(), "none") << "the panel was closed and play went on";
}

} // namespace
