#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "platform/PlatformScheduler.h"
#include "platform/ads/FullScreenAdPause.h"
#include "platform/ads/SimulatedAdMediation.h"
#include "tests/support/SchedulerPump.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
const std::string kUnit = "0123456789abcdef";

// A game that walks at 1 m/s while it runs.
class Walker : public Component {
public:
    double metres = 0.0;
    void Update() override { metres += Time().deltaTime; }
};

// A phone's ad takes the screen: while a full-screen ad plays the game stands still
// (the bicycle ride, the walk under a held finger), and it goes on when the ad is gone.
TEST(FullScreenAdPauseTest, TheGameStandsStillExactlyWhileAFullScreenAdIsOnScreen) {
    struct Case {
        const char* name;
        AdFormat format;
        double playsSeconds;
    };
    const Case cases[] = {{"interstitial", AdFormat::Interstitial, 5.0}, {"rewarded", AdFormat::Rewarded, 15.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlatformScheduler scheduler;
        SimulatedAdOptions options;
        options.fillRate = 1.0;
        options.interstitialSeconds = 5.0;
        options.rewardedSeconds = 15.0; // closes by itself once played: nobody presses close headless
        SimulatedAdMediation ads(scheduler, options);
        World world;
        world.AddSystem(std::make_unique<SchedulerPump>(scheduler));
        auto& pause = world.AddSystem(std::make_unique<FullScreenAdPause>(ads));
        auto* walker = world.GetScene().CreateGameObject("player")->AddComponent<Walker>();

        const bool rewarded = c.format == AdFormat::Rewarded;
        rewarded ? ads.LoadRewardedAd(kUnit) : ads.LoadInterstitial(kUnit);
        world.RunFor(2.0);
        ASSERT_TRUE(rewarded ? ads.IsRewardedAdReady(kUnit) : ads.IsInterstitialReady(kUnit));
        const double walkedBefore = walker->metres;
        rewarded ? ads.ShowRewardedAd(kUnit) : ads.ShowInterstitial(kUnit);
        world.Tick(kFrame); // the frame in which the ad came up still ran
        EXPECT_TRUE(world.IsPaused());
        EXPECT_TRUE(pause.Holding());
        world.RunFor(c.playsSeconds - 1.0);
        EXPECT_TRUE(ads.GetShownAd().has_value());
        EXPECT_NEAR(walker->metres, walkedBefore + kFrame, 1e-6) << "nothing moves under the ad";
        world.RunFor(2.0); // the ad ends and closes
        EXPECT_FALSE(ads.GetShownAd().has_value());
        EXPECT_FALSE(world.IsPaused());
        EXPECT_LT(walker->metres - walkedBefore, 1.1) << "the game went on only once the ad was gone";
        EXPECT_GT(walker->metres - walkedBefore, 0.5);
    }
}

TEST(FullScreenAdPauseTest, AnAdOverAnOpenSettingsPanelLeavesThePanelsPauseInPlace) {
    PlatformScheduler scheduler;
    SimulatedAdOptions options;
    options.fillRate = 1.0;
    SimulatedAdMediation ads(scheduler, options);
    World world;
    world.AddSystem(std::make_unique<SchedulerPump>(scheduler));
    world.AddSystem(std::make_unique<FullScreenAdPause>(ads));
    ads.LoadInterstitial(kUnit);
    world.RunFor(2.0);
    world.Pause("settings");
    ads.ShowInterstitial(kUnit);
    world.RunFor(0.5);
    EXPECT_EQ(world.PauseCount(FullScreenAdPause::kReason), 1);
    world.RunFor(10.0);
    EXPECT_EQ(world.PauseCount(FullScreenAdPause::kReason), 0);
    EXPECT_TRUE(world.IsPaused()) << "the panel is still open";
    world.Resume("settings");
    EXPECT_FALSE(world.IsPaused());
}

} // namespace
