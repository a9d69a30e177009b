/*
 * Tests the interstitial and rewarded scripts by playing the network's part: the helpers fire
 * load, reward and close callbacks at the subscribed scripts, and the tests read the requests,
 * analytics events and revenue records that follow. Adding a script already subscribes it,
 * requests a load and sends its attempt event. A rewarded ad takes two steps, first the reward and
 * then the close, and the caller's grant waits for the second. Fired callbacks run at once, so
 * frames matter only for retries and for destroying objects.
 */
#include <algorithm>

#include "engine/core/Log.h"
#include "game/boot/IOptionRoomReward.h"
#include "game/boot/InterstitialScript.h"
#include "game/boot/RewardedScript.h"
#include "platform/ads/AdSettings.h"
#include "tests/game/boot/AdsFixture.h"

namespace {

const std::string kInterstitial(AdSettings::InterstitialAdUnitId);
const std::string kRewarded(AdSettings::RewardedAdUnitId);

// Stands in for the room-upgrade panel: notes what the analytics had sent when the reward came.
class RoomPanelDouble final : public IOptionRoomReward {
public:
    explicit RoomPanelDouble(const SimulatedAnalyticsLogger& analytics) : _analytics(analytics) {}
    // Takes a copy of the events at this moment, so a test can tell whether the grant came before
    // or after the watched event.
    void ShowOptionRoomReward() override {
        installedOption = 1;
        eventsBefore = _analytics.SentEvents();
    }
    int installedOption = 0;
    std::vector<std::string> eventsBefore;

private:
    const SimulatedAnalyticsLogger& _analytics;
};

class FullScreenAdTest : public AdsFixture {
protected:
    void FailLoad(const std::string& unit) {
        ads.Fire(unit, [](const AdCallbacks& c) { c.onLoadFailed(std::string(), AdError{204, "No fill"}); });
    }
    void Loaded(const std::string& unit) {
        ads.Fire(unit, [&](const AdCallbacks& c) { c.onLoaded(AdInfo{unit, "Net", "p", 0.0}); });
    }
    // Reports the reward while the ad is still open; the grant does not follow until Hidden is
    // fired.
    void Earned() {
        ads.Fire(kRewarded, [](const AdCallbacks& c) {
            c.onRewardReceived(AdInfo{kRewarded, "Net", "p", 0.0}, AdReward{"reward", 1});
        });
    }
    void Hidden(const std::string& unit) {
        ads.Fire(unit, [&](const AdCallbacks& c) { c.onHidden(AdInfo{unit, "Net", "p", 0.0}); });
    }
    // The ad plays to its reward and the viewer closes it.
    void Reward() {
        Earned();
        Hidden(kRewarded);
    }
    // Seconds between each failure and the load request it schedules, for `failures` failures in a row.
    std::vector<double> RetryGaps(const std::string& loadRequest, const std::string& unit, int failures) {
        // The script must have requested a load before this is called. Each round fails the load,
        // runs frames until a new request is recorded, and takes the difference between the two
        // world times.
        std::vector<double> gaps;
        for (int i = 0; i < failures; ++i) {
            const int before = ads.Count(loadRequest);
            const double failedAt = world.Time().time;
            FailLoad(unit);
            // The frame limit keeps a missing retry from hanging the test. The last recorded
            // request would then be an old one, the gap would be zero or less, and the comparison
            // with the expected delay would fail.
            for (int frame = 0; frame < 100 * 60 && ads.Count(loadRequest) == before; ++frame) world.Tick(kFrame);
            gaps.push_back(ads.TimesOf(loadRequest).back() - failedAt);
        }
        return gaps;
    }
};

// No frame is run here: adding the components is enough for the requests and the events.
TEST_F(FullScreenAdTest, SetUpLoadsThenSendsTheAttemptEventOnce) {
    Add<InterstitialScript>("interstitial");
    Add<RewardedScript>("rewarded");
    EXPECT_EQ(ads.Count("load interstitial"), 1);
    EXPECT_EQ(ads.Count("load rewarded"), 1);
    EXPECT_EQ(ads.requests[0].adUnit, kInterstitial);
    EXPECT_EQ(ads.requests[1].adUnit, kRewarded);
    EXPECT_EQ(analytics.SentEvents(), (std::vector<std::string>{"inter_attempt", "reward_attempt"}));
}

TEST_F(FullScreenAdTest, FailedLoadsBackOffTwoFourEightSixteenThirtyTwoThenSixtyFour) {
    struct Case {
        const char* name;
        std::function<FullScreenAdScript*()> make;
        // The text under which the fake records this script's load requests; it has to match
        // exactly for the count to work.
        std::string loadRequest;
        std::string unit;
    };
    const Case cases[] = {
        {"interstitial", [&] { return Add<InterstitialScript>("interstitial"); }, "load interstitial", kInterstitial},
        {"rewarded", [&] { return Add<RewardedScript>("rewarded"); }, "load rewarded", kRewarded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FullScreenAdScript* script = c.make();
        // The delay is two to the power of the failure count, with the power held at 6: the third
        // failure waits 8 s, the sixth 64, and the seventh 64 again instead of 128.
        const std::vector<double> expected = {2, 4, 8, 16, 32, 64, 64};
        const std::vector<double> gaps = RetryGaps(c.loadRequest, c.unit, 7);
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(gaps[i], expected[i], 1.5 * kFrame) << "failure " << i + 1;
        // The attempt count goes on past the cap; only the delay stops growing.
        EXPECT_EQ(script->retryAttempt, 7);

        Loaded(c.unit); // a successful load starts the back-off again
        EXPECT_EQ(script->retryAttempt, 0);
        EXPECT_NEAR(RetryGaps(c.loadRequest, c.unit, 1)[0], 2.0, 1.5 * kFrame);
        // Removes the script before the next case; the destruction takes effect in the frame that
        // follows.
        world.GetScene().Destroy(&script->GetGameObject());
        RunSeconds(kFrame);
    }
}

TEST_F(FullScreenAdTest, AnInterstitialShowsOnlyWhenLoadedAndReloadsAfterClosingOrFailing) {
    auto* interstitial = Add<InterstitialScript>("interstitial");
    // interstitialReady is still false, so the call must not reach the mediation.
    interstitial->ShowInterstitial();
    EXPECT_EQ(ads.Count("show interstitial"), 0);
    ads.interstitialReady = true;
    interstitial->ShowInterstitial();
    EXPECT_EQ(ads.Count("show interstitial"), 1);

    Hidden(kInterstitial);
    EXPECT_EQ(analytics.SentEvents(), (std::vector<std::string>{"inter_attempt", "Int_watched"}));
    EXPECT_EQ(ads.Count("load interstitial"), 2) << "closed: the next one is loaded at once";
    ads.Fire(kInterstitial, [](const AdCallbacks& c) {
        c.onDisplayFailed(AdInfo{kInterstitial, "", "", 0.0}, AdError{-24, "x"});
    });
    // The first load came from the set-up, the second from the close and the third from the failed
    // display, which asks again at once and not after a back-off.
    EXPECT_EQ(ads.Count("load interstitial"), 3);
    EXPECT_EQ(analytics.SentEvents().size(), 2u) << "a failed display is not watched";
}

TEST_F(FullScreenAdTest, EveryPaidImpressionIsReportedInUsdWithTheImpressionsData) {
    Add<InterstitialScript>("interstitial");
    Add<RewardedScript>("rewarded");
    ads.Fire(kInterstitial, [](const AdCallbacks& c) {
        c.onRevenuePaid(AdInfo{kInterstitial, "NetA", "inter_place", 0.012});
    });
    ads.Fire(kRewarded, [](const AdCallbacks& c) { c.onRevenuePaid(AdInfo{kRewarded, "NetB", "reward_place", 0.03}); });
    ASSERT_EQ(attribution.Records().size(), 2u);
    // Records are in the order the impressions were fired, so index 1 is the rewarded one.
    const AdRevenueRecord& r = attribution.Records()[1];
    EXPECT_EQ(r.source, AdSettings::AdRevenueSource);
    EXPECT_EQ(r.currency, "USD");
    EXPECT_DOUBLE_EQ(r.revenue, 0.03);
    EXPECT_EQ(r.network, "NetB");
    EXPECT_EQ(r.adUnit, kRewarded);
    EXPECT_EQ(r.placement, "reward_place");
}

// The second request replaces the first before a reward arrives. Both reach the mediation, but the
// reward goes to the money box alone.
TEST_F(FullScreenAdTest, OnlyTheLatestRewardedRequestIsRewarded) {
    auto* rewarded = Add<RewardedScript>("rewarded");
    ads.rewardedReady = true;
    int bicycle = 0, moneyBox = 0;
    rewarded->ShowRewardedAd(
        SpecialItemType::Bicycle, [&] { ++bicycle; }, nullptr);
    rewarded->ShowRewardedAd(
        SpecialItemType::MoneyBox, [&] { ++moneyBox; }, nullptr);
    EXPECT_EQ(ads.Count("show rewarded"), 2);
    Reward();
    EXPECT_EQ(bicycle, 0);
    EXPECT_EQ(moneyBox, 1);
    EXPECT_EQ(analytics.SentEvents(), (std::vector<std::string>{"reward_attempt", "Rw_watched"}));
}

// A room request carries a panel instead of a callback. The money-box request made first must not
// be granted along with it.
TEST_F(FullScreenAdTest, ARoomRewardInstallsOptionOneBeforeRwWatched) {
    auto* rewarded = Add<RewardedScript>("rewarded");
    ads.rewardedReady = true;
    RoomPanelDouble panel(analytics);
    int granted = 0;
    rewarded->ShowRewardedAd(
        SpecialItemType::MoneyBox, [&] { ++granted; }, nullptr);
    rewarded->ShowRewardedAd(SpecialItemType::Room, nullptr, &panel);
    Reward();
    EXPECT_EQ(panel.installedOption, 1);
    // At the moment of the grant the watched event had not been sent yet: grant first, analytics
    // second.
    EXPECT_EQ(panel.eventsBefore, (std::vector<std::string>{"reward_attempt"}));
    EXPECT_EQ(analytics.SentEvents().back(), "Rw_watched");
    EXPECT_EQ(granted, 0);
}

TEST_F(FullScreenAdTest, AnEarnedRewardIsHandedBackOnlyWhenTheAdHasClosed) {
    auto* rewarded = Add<RewardedScript>("rewarded");
    ads.rewardedReady = true;
    int granted = 0;
    rewarded->ShowRewardedAd(
        SpecialItemType::Bicycle, [&] { ++granted; }, nullptr);
    Earned();
    EXPECT_EQ(granted, 0) << "the ad still covers the screen";
    EXPECT_EQ(analytics.SentEvents(), (std::vector<std::string>{"reward_attempt"}));
    Hidden(kRewarded);
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(analytics.SentEvents().back(), "Rw_watched");
    // A close with no new reward before it: the earlier reward was used up by the first close.
    Hidden(kRewarded);
    EXPECT_EQ(granted, 1) << "one reward per earned ad";
}

// rewardedReady is false, so nothing is shown, yet the item type and callback are kept.
TEST_F(FullScreenAdTest, ARequestWithoutALoadedAdShowsNothingButStaysStored) {
    auto* rewarded = Add<RewardedScript>("rewarded");
    int granted = 0;
    rewarded->ShowRewardedAd(
        SpecialItemType::MoneyBox, [&] { ++granted; }, nullptr);
    EXPECT_EQ(ads.Count("show rewarded"), 0);
    EXPECT_EQ(rewarded->StoredSpecialItemType(), SpecialItemType::MoneyBox);
    Reward(); // a reward that still arrives goes to the stored request
    EXPECT_EQ(granted, 1);
}

TEST_F(FullScreenAdTest, ClosingARewardedAdGrantsNothingAndLoadsTheNextAtOnce) {
    auto* rewarded = Add<RewardedScript>("rewarded");
    ads.rewardedReady = true;
    int granted = 0;
    rewarded->ShowRewardedAd(
        SpecialItemType::Bicycle, [&] { ++granted; }, nullptr);
    // Closed with no reward reported before it, so there is no grant and no watched event, but the
    // next load is still requested.
    Hidden(kRewarded);
    EXPECT_EQ(granted, 0);
    EXPECT_EQ(ads.Count("load rewarded"), 2);
    EXPECT_EQ(analytics.SentEvents(), (std::vector<std::string>{"reward_attempt"}));
}

TEST_F(FullScreenAdTest, AMissingGrantTargetIsNamedAndStillCountsAsWatched) {
    auto* rewarded = Add<RewardedScript>("rewarded");
    LogCapture log;
    // A room request with neither callback nor panel. The reward finds nobody to receive it, which
    // must give a log line and not a crash.
    rewarded->ShowRewardedAd(SpecialItemType::Room, nullptr, nullptr);
    Reward();
    EXPECT_TRUE(log.Contains("no room-upgrade manager"));
    EXPECT_EQ(analytics.SentEvents().back(), "Rw_watched");
}

TEST_F(FullScreenAdTest, WithoutAMediationServiceTheScriptsSayWhyAndStayIdle) {
    // Taken away before the scripts are added, because they look for the service while being set
    // up.
    world.SetService<IAdMediation>(nullptr);
    LogCapture log;
    auto* interstitial = Add<InterstitialScript>("interstitial");
    auto* rewarded = Add<RewardedScript>("rewarded");
    interstitial->ShowInterstitial();
    rewarded->ShowRewardedAd(
        SpecialItemType::MoneyBox, [] {}, nullptr);
    EXPECT_TRUE(ads.requests.empty());
    EXPECT_TRUE(log.Contains("interstitial: no ad mediation service"));
    // Analytics is still available, so the empty list shows that an idle script does not send its
    // attempt event.
    EXPECT_TRUE(analytics.SentEvents().empty());
}

TEST_F(FullScreenAdTest, ADestroyedScriptHearsNothingMore) {
    auto* interstitial = Add<InterstitialScript>("interstitial");
    EXPECT_EQ(ads.SubscriberCount(), 1u);
    world.GetScene().Destroy(&interstitial->GetGameObject());
    // The object goes with this frame, and its subscription with it. A callback left behind would
    // call into a script that no longer exists.
    RunSeconds(kFrame);
    EXPECT_EQ(ads.SubscriberCount(), 0u);
}

} // namespace
