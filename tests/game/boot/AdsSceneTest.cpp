/*
 * Plays the ad components against the simulated mediation, analytics and attribution, where the
 * network's answers come with time and not from the test. Build creates the services and a world
 * that uses them, with a pump system that delivers the notifications while frames run. The tests
 * then let time pass and compare what is on screen with the analytics events, revenue records and
 * ad log that result. Game time must run between a request and its effect, since loading takes
 * half a second.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/World.h"
#include "game/boot/AdsCounter.h"
#include "game/boot/BannerScript.h"
#include "game/boot/InterstitialScript.h"
#include "game/boot/RewardedScript.h"
#include "platform/PlatformPump.h"
#include "platform/ads/AdSettings.h"
#include "platform/ads/SimulatedAdMediation.h"
#include "platform/simulated/SimulatedAnalytics.h"
#include "tests/game/boot/AdsFixture.h"
#include "tests/support/HeadlessWorld.h"

namespace {

// The advertising part of the main scene on the local platform set, wired as the app
// wires it: services on the world, notifications from the pump inside the frame.
class AdsSceneTest : public ::testing::Test {
protected:
    static constexpr float Frame = HeadlessWorld::kFrame;

    void SetUp() override { Build(); }
    // A fresh platform set and world.
    void Build() {
        // The old world goes before the services are replaced below, because its components and
        // its pump still refer to them.
        world = nullptr;
        headless.reset();
        PlatformOptions options;
        options.inMemory = true;
        // Every request is filled after half a second, so the 1.0 s the tests run first is enough
        // for a load to arrive.
        options.adFillRate = 1.0;
        options.adLoadLatencySeconds = 0.5;
        services = CreateLocalPlatformServices(options);
        headless = std::make_unique<HeadlessWorld>(7);
        world = &headless->world;
        world->AddSystem(std::make_unique<PlatformPump>(*services));
        world->SetService<IAdMediation>(services->ads.get());
        world->SetService<IAnalyticsLogger>(services->analytics.get());
        world->SetService<IAttributionTracker>(services->attribution.get());
        remote.longs["showInterAdsTime"] = 10;
        remote.bools["canShowInter"] = true;
        remote.longs["interFirstSessionGraceSeconds"] = 0; // the first-session grace has tests of its own
        world->SetService<IRemoteConfig>(&remote);
    }
    template <class T> T* Add(const std::string& name) { return headless->Add<T>(name); }
    void Run(double seconds) { headless->RunSeconds(seconds); }
    // The casts here and below rely on CreateLocalPlatformServices handing out the simulated
    // classes. The events come back as a copy.
    [[nodiscard]] std::vector<std::string> Sent() const {
        return static_cast<const SimulatedAnalyticsLogger&>(*services->analytics).SentEvents();
    }
    [[nodiscard]] const std::vector<AdRevenueRecord>& Revenue() const {
        return static_cast<const SimulatedAttributionTracker&>(*services->attribution).Records();
    }
    // Counts the log lines in which both fields match, over the life of the current platform set;
    // Build starts a new log.
    [[nodiscard]] int AdLog(std::string_view event, std::string_view format) const {
        int n = 0;
        for (const auto& line : static_cast<const SimulatedAdMediation&>(*services->ads).Log().Lines())
            n += line["event"] == event && line["format"] == format;
        return n;
    }

    // Kept across Build, which writes the same three values again.
    FakeRemoteConfig remote;
    std::unique_ptr<PlatformServices> services;
    std::unique_ptr<HeadlessWorld> headless; // dies before the services
    World* world = nullptr;
    GameStateBroker stateBroker;
    GameEventStateBroker eventBroker;
};

TEST_F(AdsSceneTest, BannerAndADueInterstitialAreShownPaidForAndCounted) {
    Add<BannerScript>("banner");
    auto* interstitial = Add<InterstitialScript>("interstitial");
    auto* counter = Add<AdsCounter>("adsCounter");
    counter->interstitialScript = interstitial;
    counter->adsTriggerGameEvents = {GameEventState::BuyRoom};
    counter->Construct(&eventBroker, &stateBroker);
    stateBroker.SetGameRunning();
    Run(1.0);
    const std::vector<BannerView> banners = services->ads->GetBanners();
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_EQ(banners[0].adUnit, AdSettings::BannerAdUnitId);
    EXPECT_EQ(banners[0].position, BannerPosition::BottomCenter);
    EXPECT_TRUE(banners[0].visible && banners[0].filled);
    // With channels between 0 and 1, the product is 1 only if all four are 1: opaque white.
    EXPECT_FLOAT_EQ(
        banners[0].background.r * banners[0].background.g * banners[0].background.b * banners[0].background.a, 1.0f);

    // 1.0 + 9.5 = 10.5 s of running, past the remote interval of 10.
    Run(9.5);
    ASSERT_TRUE(counter->readyToShowAds);
    eventBroker.SetGameEventState(GameEventState::BuyRoom);
    // The show comes from a delayed call after the event, so frames have to run before the ad is
    // up.
    Run(2 * Frame);
    const std::optional<ShownAd> shown = services->ads->GetShownAd();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->format, AdFormat::Interstitial);
    EXPECT_EQ(shown->adUnit, AdSettings::InterstitialAdUnitId);

    Run(6.0); // the simulated viewer closes it once it has played
    EXPECT_FALSE(services->ads->GetShownAd());
    // The exact list also shows that the reload after the close sends no second attempt event.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"inter_attempt", "Int_watched"}));
    EXPECT_EQ(AdLog("displayed", "interstitial"), 1);
    EXPECT_TRUE(services->ads->IsInterstitialReady(std::string(AdSettings::InterstitialAdUnitId)))
        << "the next interstitial is loaded after the close";
    ASSERT_EQ(Revenue().size(), 2u); // the banner's first impression, then the interstitial
    EXPECT_EQ(Revenue()[0].adUnit, AdSettings::BannerAdUnitId);
    EXPECT_EQ(Revenue()[1].adUnit, AdSettings::InterstitialAdUnitId);
    EXPECT_EQ(Revenue()[1].currency, "USD");
}

TEST_F(AdsSceneTest, ARewardIsGrantedOnlyWhenTheAdPlayedToTheEnd) {
    struct Case {
        const char* name;
        bool closeEarly;
        int granted;
    };
    for (const Case& c : {Case{"watched", false, 1}, Case{"closed after three seconds", true, 0}}) {
        SCOPED_TRACE(c.name);
        // New services for each case, so the log and the sent events start empty and the counts
        // below belong to this case alone.
        Build();
        auto* rewarded = Add<RewardedScript>("rewarded");
        Run(1.0);
        int granted = 0;
        rewarded->ShowRewardedAd(
            SpecialItemType::MoneyBox, [&] { ++granted; }, nullptr);
        // The ad is up as soon as the call returns; no frame is needed in between.
        ASSERT_TRUE(services->ads->GetShownAd());
        if (c.closeEarly) {
            // Three seconds leave the ad unfinished, so closing it must not bring a reward.
            Run(3.0);
            EXPECT_GT(services->ads->GetShownAd()->secondsLeft, 0.0) << "the renderer shows the time left";
            EXPECT_TRUE(services->ads->CloseShownAd());
            Run(2 * Frame);
            // One load from the set-up and one from the close.
            EXPECT_EQ(AdLog("load", "rewarded"), 2) << "closed: the next ad is requested at once";
        }
        // Long enough for a watched ad to play out and be closed, which is when the reward is
        // handed over, and for the next one to load.
        Run(30.0);
        EXPECT_EQ(granted, c.granted);
        EXPECT_EQ(AdLog("reward_received", "rewarded"), c.granted);
        // Held in a variable because Sent returns a new vector on each call, and begin and end
        // must come from the same one.
        const std::vector<std::string> sent = Sent();
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "Rw_watched"), c.granted);
        EXPECT_TRUE(services->ads->IsRewardedAdReady(std::string(AdSettings::RewardedAdUnitId)));
    }
}

} // namespace
