/*
 * Takes a simulated ad mediation through loads, shows, clicks, closes and banner refreshes, and
 * compares what its subscribers hear and what its event log holds with the expected sequence. A
 * fixture test sets options, calls Make, asks the mediation for something and then moves the clock
 * with At; the answers are delivered while the clock is updated, not inside the request, so a test
 * must call At before it looks at what was heard. The remaining tests build their own objects to
 * check option repair, the ads.jsonl file and the form of ad unit ids.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Log.h"
#include "platform/PlatformServices.h"
#include "platform/ads/AdSettings.h"
#include "platform/ads/SimulatedAdMediation.h"
#include "tests/support/TempSaveDir.h"

using nlohmann::json;

namespace {

const std::string kUnit = "0123456789abcdef";
const std::string kOtherUnit = "fedcba9876543210";

// A mediation on its own scheduler, time moved by hand, and one subscriber that writes
// every notification it gets as a line ("loaded", "hidden", ...).
class AdMediationTest : public ::testing::Test {
protected:
    // Fill is certain and the times are whole seconds, so the moment of each answer can be worked
    // out: a load asked at 0 is answered at 1, and an interstitial shown at 1 may be closed from 3
    // and has played out at 6. With closeWhenFinished off, an ad stays up until the test closes
    // it.
    SimulatedAdOptions Options() {
        SimulatedAdOptions options;
        options.fillRate = 1.0;
        options.loadLatencySeconds = 1.0;
        options.interstitialSeconds = 5.0;
        options.interstitialCloseAfterSeconds = 2.0;
        options.rewardedSeconds = 15.0;
        options.closeWhenFinished = false;
        return options;
    }
    // Must run before anything touches ads, which is null until then. A second call replaces the
    // mediation, its log and its subscribers, but heard and paid keep their old lines.
    void Make(SimulatedAdOptions options) {
        ads = std::make_unique<SimulatedAdMediation>(scheduler, std::move(options));
        Listen(kUnit, heard);
    }
    // The callbacks hold a reference to the vector, so it has to be alive whenever the clock is
    // moved. Paid impressions also go to the shared paid list, whichever unit they belong to.
    void Listen(const std::string& unit, std::vector<std::string>& into) {
        AdCallbacks c;
        c.onLoaded = [&into](const AdInfo&) { into.emplace_back("loaded"); };
        c.onLoadFailed = [&into](const std::string&, const AdError& e) {
            into.push_back("load failed " + std::to_string(e.code));
        };
        c.onDisplayed = [&into](const AdInfo&) { into.emplace_back("displayed"); };
        c.onDisplayFailed = [&into](const AdInfo&, const AdError&) { into.emplace_back("display failed"); };
        c.onClicked = [&into](const AdInfo&) { into.emplace_back("clicked"); };
        c.onHidden = [&into](const AdInfo&) { into.emplace_back("hidden"); };
        c.onRevenuePaid = [this, &into](const AdInfo& ad) {
            into.emplace_back("revenue");
            paid.push_back(ad);
        };
        c.onRewardReceived = [&into](const AdInfo&, const AdReward&) { into.emplace_back("reward"); };
        ads->Subscribe(unit, std::move(c));
    }
    // Takes a point in time, not a step: At(1.0) followed by At(2.0) moves the clock by one
    // second.
    void At(double seconds) { scheduler.Update(seconds); }
    // Gives the format of each log line with this event, in log order, so the size of the result
    // counts the events and its contents tell which kinds of ad they were for.
    std::vector<std::string> Events(std::string_view event) const {
        std::vector<std::string> found;
        for (const auto& line : ads->Log().Lines())
            if (line["event"] == event) found.push_back(line["format"].get<std::string>());
        return found;
    }

    // Declared before ads so that it is destroyed after it: the mediation is built on this
    // scheduler.
    PlatformScheduler scheduler;
    std::unique_ptr<SimulatedAdMediation> ads;
    std::vector<std::string> heard;
    std::vector<AdInfo> paid;
};

TEST_F(AdMediationTest, ALoadIsAnsweredAfterTheLatencyAndOnlyToItsUnit) {
    Make(Options());
    std::vector<std::string> other;
    Listen(kOtherUnit, other);
    ads->LoadInterstitial(kUnit);
    ads->LoadInterstitial(kUnit); // already loading: no second request
    EXPECT_TRUE(heard.empty());
    At(0.99);
    EXPECT_FALSE(ads->IsInterstitialReady(kUnit));
    At(1.0);
    EXPECT_EQ(heard, (std::vector<std::string>{"loaded"}));
    EXPECT_TRUE(ads->IsInterstitialReady(kUnit));
    EXPECT_FALSE(ads->IsRewardedAdReady(kUnit)); // formats are kept apart
    EXPECT_TRUE(other.empty());
    EXPECT_EQ(Events("load").size(), 1u);
}

// A failed load must free its unit for the next request. The first is asked at 0 and fails at 1,
// the second is asked at 1 and fails at 2; if the unit still counted as loading, the second
// failure would be missing.
TEST_F(AdMediationTest, WithoutFillLoadsFailAndMayBeAskedAgain) {
    auto options = Options();
    options.fillRate = 0.0;
    Make(options);
    ads->LoadRewardedAd(kUnit);
    At(1.0);
    ads->LoadRewardedAd(kUnit);
    At(2.0);
    EXPECT_EQ(heard, (std::vector<std::string>{"load failed 204", "load failed 204"}));
    EXPECT_FALSE(ads->IsRewardedAdReady(kUnit));
    ads->SetFillRate(1.0); // the network recovers: a test can make the next load succeed
    ads->LoadRewardedAd(kUnit);
    At(3.0);
    EXPECT_TRUE(ads->IsRewardedAdReady(kUnit));
}

// The fill rate has to lie between 0 and 1 here: at either end every seed would fill alike and the
// comparison of seeds 7 and 8 could not hold.
TEST_F(AdMediationTest, TheSameSeedFillsTheSameWay) {
    auto run = [](std::uint32_t seed) {
        PlatformScheduler clock;
        SimulatedAdOptions options;
        options.seed = seed;
        options.fillRate = 0.5;
        SimulatedAdMediation mediation(clock, options);
        // The times of a round only ever rise, also into the next one: round 0 updates at 1.0, 1.5
        // and 1.9, round 1 starts with 2.0.
        for (int i = 0; i < 40; ++i) {
            mediation.LoadInterstitial(kUnit);
            clock.Update(i + 1.0);
            if (mediation.IsInterstitialReady(kUnit)) {
                mediation.ShowInterstitial(kUnit);
                clock.Update(i + 1.0 + 0.5);
                mediation.ClickShownAd();
            }
            clock.Update(i + 1.0 + 0.9);
        }
        // The lambda returns a copy, so the lines outlive the mediation, which ends with this
        // call.
        return mediation.Log().Lines();
    };
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));
}

TEST_F(AdMediationTest, AnInterstitialIsAStateUntilClosedAndPaysOnce) {
    Make(Options());
    ads->LoadInterstitial(kUnit);
    At(1.0);
    // Drops the "loaded" line, so that the lists below start with the show.
    heard.clear();
    ads->ShowInterstitial(kUnit);
    EXPECT_TRUE(heard.empty()) << "notifications never arrive inside the call that caused them";
    EXPECT_FALSE(ads->IsInterstitialReady(kUnit)) << "showing uses the ad up";
    std::optional<ShownAd> shown = ads->GetShownAd();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(ads->IsShowingAd());
    EXPECT_EQ(shown->format, AdFormat::Interstitial);
    EXPECT_EQ(shown->adUnit, kUnit);
    EXPECT_DOUBLE_EQ(shown->secondsLeft, 5.0);
    EXPECT_FALSE(shown->canClose);
    EXPECT_FALSE(ads->CloseShownAd());

    // One second into the show, which began at 1.0, so 4 of the 5 seconds are left.
    At(2.0);
    EXPECT_EQ(heard, (std::vector<std::string>{"displayed", "revenue"}));
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(paid[0].adUnit, kUnit);
    EXPECT_FALSE(paid[0].network.empty());
    EXPECT_EQ(paid[0].placement, "interstitial");
    EXPECT_DOUBLE_EQ(paid[0].revenue, Options().interstitialRevenue);
    EXPECT_DOUBLE_EQ(ads->GetShownAd()->secondsLeft, 4.0);

    // Two seconds after the show, exactly the interstitialCloseAfterSeconds that Options sets; the
    // close tried at the start was turned down.
    At(3.0);
    EXPECT_TRUE(ads->GetShownAd()->canClose);
    At(10.0); // played to the end: it stays until the viewer closes it
    // The ad ran out at 6.0, and the time left stops at zero instead of going negative.
    EXPECT_DOUBLE_EQ(ads->GetShownAd()->secondsLeft, 0.0);
    ads->ClickShownAd();
    EXPECT_TRUE(ads->CloseShownAd());
    EXPECT_FALSE(ads->GetShownAd());
    EXPECT_FALSE(ads->IsShowingAd());
    // The clock does not advance, yet this update is needed: it delivers the "clicked" and
    // "hidden" that the calls above left waiting.
    At(10.0);
    EXPECT_EQ(heard, (std::vector<std::string>{"displayed", "revenue", "clicked", "hidden"}));
    EXPECT_EQ(Events("displayed"), (std::vector<std::string>{"interstitial"}));
}

TEST_F(AdMediationTest, ARewardedAdRewardsOnlyWhenPlayedToTheEnd) {
    struct Case {
        const char* name;
        double closeAt; // seconds after the show; < 0: the simulated viewer closes it at the end
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {"watched", -1.0, {"displayed", "revenue", "reward", "hidden"}},
        {"closed early", 14.0, {"displayed", "revenue", "hidden"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // At takes absolute times and the case before ended at 40, so each case needs a clock that
        // starts from 0 again.
        scheduler = PlatformScheduler();
        heard.clear();
        auto options = Options();
        options.closeWhenFinished = c.closeAt < 0.0;
        Make(options);
        ads->LoadRewardedAd(kUnit);
        At(1.0);
        heard.clear();
        ads->ShowRewardedAd(kUnit);
        EXPECT_TRUE(ads->GetShownAd()->canClose) << "a rewarded ad may always be left, for nothing";
        if (c.closeAt >= 0.0) {
            // Closing 14 seconds in means time 15.0 with 1 second left, just short of the reward.
            At(1.0 + c.closeAt);
            EXPECT_DOUBLE_EQ(ads->GetShownAd()->secondsLeft, 15.0 - c.closeAt);
            EXPECT_TRUE(ads->CloseShownAd());
        }
        // The ad shown at 1.0 ends at 16.0. The jump to 40 then shows that no late reward follows
        // an early close and that nothing is announced twice.
        At(16.0);
        At(40.0);
        EXPECT_EQ(heard, c.after);
        EXPECT_FALSE(ads->GetShownAd());
        EXPECT_EQ(Events("reward_received").size(), c.closeAt < 0.0 ? 1u : 0u);
    }
}

TEST_F(AdMediationTest, ShowingWithoutAnAdOrOverAnotherFailsToDisplay) {
    Make(Options());
    // Nothing is loaded yet. What this show leads to is cleared below together with the answers to
    // the loads, so the final list covers the two later shows alone.
    ads->ShowInterstitial(kUnit);
    ads->LoadInterstitial(kUnit);
    ads->LoadRewardedAd(kUnit);
    At(1.0);
    heard.clear();
    ads->ShowRewardedAd(kUnit);
    ads->ShowInterstitial(kUnit); // the rewarded ad is on screen
    At(1.5);
    EXPECT_EQ(heard, (std::vector<std::string>{"displayed", "revenue", "display failed"}));
    EXPECT_TRUE(ads->IsInterstitialReady(kUnit)) << "a failed show keeps the loaded ad";
    EXPECT_EQ(ads->GetShownAd()->format, AdFormat::Rewarded);
}

TEST_F(AdMediationTest, NothingReachesAnUnsubscribedHandlerOrOutlivesTheMediation) {
    Make(Options());
    int calls = 0;
    AdCallbacks c;
    c.onLoaded = [&](const AdInfo&) { ++calls; };
    const AdSubscriptionId id = ads->Subscribe(kUnit, c);
    ads->LoadInterstitial(kUnit);
    // Taken away while the load is still under way: the answer due at 1.0 must go by the
    // subscribers at delivery, not by those at the request.
    ads->Unsubscribe(id);
    At(1.0);
    EXPECT_EQ(calls, 0);

    ads->Subscribe(kUnit, c);
    ads->LoadRewardedAd(kUnit);
    // The load asked at 1.0 is due at 2.0, and the scheduler lives on past the mediation, so the
    // next update reaches the moment at which the answer would have come.
    ads.reset();
    At(2.0); // the pending answer is dropped with its mediation
    EXPECT_EQ(calls, 0);
}

TEST_F(AdMediationTest, AVisibleBannerFillsAndRefreshesUntilHidden) {
    auto options = Options();
    options.bannerRefreshSeconds = 30.0;
    Make(options);
    ads->CreateBanner(kUnit, BannerPosition::BottomCenter);
    ads->SetBannerBackgroundColor(kUnit, {1.0f, 1.0f, 1.0f, 1.0f});
    ads->ShowBanner(kUnit);
    ASSERT_EQ(ads->GetBanners().size(), 1u);
    EXPECT_TRUE(ads->GetBanners()[0].visible);
    EXPECT_FALSE(ads->GetBanners()[0].filled);
    At(1.0);
    EXPECT_TRUE(ads->GetBanners()[0].filled);
    // The first fill came at 1.0 and each refresh follows 30 seconds after the last, so 31 and 61
    // bring the paid impressions to three.
    At(31.0);
    At(61.0);
    EXPECT_EQ(paid.size(), 3u);
    EXPECT_DOUBLE_EQ(paid[0].revenue, options.bannerRevenue);
    ads->HideBanner(kUnit);
    // Long enough for refreshes at 91, 121, 151 and 181, had hiding the banner not stopped them.
    At(200.0);
    EXPECT_EQ(paid.size(), 3u);
    EXPECT_FALSE(ads->GetBanners()[0].visible);
    EXPECT_EQ(Events("displayed"), (std::vector<std::string>(3, "banner")));
}

TEST(AdMediationSetupTest, OddOptionsAreNamedAndPutRight) {
    // In place before the mediation is built, since the constructor is what reports the odd
    // options.
    LogCapture log;
    PlatformScheduler clock;
    SimulatedAdOptions options;
    options.fillRate = 1.5;
    options.rewardedSeconds = -3.0;
    SimulatedAdMediation ads(clock, options);
    EXPECT_DOUBLE_EQ(ads.Options().fillRate, 1.0);
    EXPECT_DOUBLE_EQ(ads.Options().rewardedSeconds, 0.0);
    EXPECT_TRUE(log.Contains("fillRate = 1.5"));
    EXPECT_TRUE(log.Contains("rewardedSeconds = -3"));

    ads.ShowBanner(AdSettings::BannerAdUnitId.data());
    EXPECT_TRUE(log.Contains("call CreateBanner first"));
}

TEST(AdMediationSetupTest, TheLocalServicesWriteImpressionsToAdsJsonl) {
    TempSaveDir dir;
    PlatformOptions options;
    options.saveDirOption = dir.Path().string();
    options.adLoadLatencySeconds = 0.0;
    options.adFillRate = 1.0;
    auto services = CreateLocalPlatformServices(options);
    ASSERT_TRUE(services->ads);
    const std::string unit(AdSettings::RewardedAdUnitId);
    services->ads->LoadRewardedAd(unit);
    services->Update(0.1);
    services->ads->ShowRewardedAd(unit);
    // Nobody closes the ad in this test, so the update has to reach past its end for
    // "reward_received" and "hidden" to be written.
    services->Update(60.0);

    std::vector<json> lines;
    // Read while the services are still alive, so each line must have reached the file by now and
    // not only at shutdown.
    std::ifstream in(dir / "ads.jsonl");
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
    std::vector<std::string> events;
    events.reserve(lines.size());
    for (const auto& line : lines) events.push_back(line["event"]);
    // Revenue has no event of its own here: it is a field of the "displayed" line, which is at
    // index 2.
    EXPECT_EQ(events, (std::vector<std::string>{"load", "loaded", "displayed", "reward_received", "hidden"}));
    EXPECT_EQ(lines[2]["format"], "rewarded");
    EXPECT_EQ(lines[2]["adUnit"], unit);
    EXPECT_TRUE(lines[2].contains("revenue"));
    EXPECT_TRUE(lines[2].contains("t"));
}

// Both letter cases are accepted; the rejected ids are one character short (15) and of the right
// length but ending in "g".
TEST(AdSettingsTest, AdUnitIdsAreSixteenHexCharacters) {
    EXPECT_TRUE(AdSettings::IsAdUnitId("0123456789abcDEF"));
    EXPECT_FALSE(AdSettings::IsAdUnitId("0123456789abcde"));
    EXPECT_FALSE(AdSettings::IsAdUnitId("0123456789abcdeg"));
    EXPECT_NE(AdSettings::BannerAdUnitId, AdSettings::InterstitialAdUnitId);
    EXPECT_NE(AdSettings::InterstitialAdUnitId, AdSettings::RewardedAdUnitId);
}

} // namespace
