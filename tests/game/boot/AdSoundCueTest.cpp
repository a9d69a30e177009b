#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "game/boot/AdSoundCue.h"
#include "game/core/GameSettings.h"
#include "platform/PlatformScheduler.h"
#include "platform/SoundBoard.h"
#include "platform/ads/FullScreenAdPause.h"
#include "platform/ads/SimulatedAdMediation.h"
#include "tests/support/SchedulerPump.h"

namespace {

const std::string kUnit = "0123456789abcdef";

// An interstitial from load to close, with the game paused under it as in the app: a cue as
// it comes up and as it goes, and the music low in between, whatever the effects setting
// says of the cues.
TEST(AdSoundCueTest, AnAdStartsAndEndsWithACueAndTheMusicDucksWhileItShows) {
    for (const bool effectsOn : {true, false}) {
        SCOPED_TRACE(effectsOn ? "sound effects on" : "sound effects off");
        PlatformScheduler scheduler;
        SimulatedAdOptions options;
        options.fillRate = 1.0;
        options.interstitialSeconds = 5.0; // closes by itself once played
        SimulatedAdMediation ads(scheduler, options);
        World world;
        SoundBoard board;
        GameSettings settings;
        settings.soundEffects = effectsOn;
        world.SetService<ISoundEffects>(&board);
        world.SetService<GameSettings>(&settings);
        world.AddSystem(std::make_unique<SchedulerPump>(scheduler));
        world.AddSystem(std::make_unique<FullScreenAdPause>(ads));
        world.AddSystem(std::make_unique<AdSoundCue>(ads));

        ads.LoadInterstitial(kUnit);
        world.RunFor(2.0);
        EXPECT_FALSE(board.MusicDucked());
        ads.ShowInterstitial(kUnit);
        world.RunFor(1.0);
        ASSERT_TRUE(world.IsPaused());
        EXPECT_TRUE(board.MusicDucked());
        EXPECT_EQ(board.Asked(SoundEffect::AdStart), 1);
        EXPECT_EQ(board.Played(SoundEffect::AdStart), effectsOn ? 1 : 0);
        EXPECT_EQ(board.Asked(SoundEffect::AdEnd), 0);

        world.RunFor(6.0); // played to the end and closed
        ASSERT_FALSE(ads.GetShownAd().has_value());
        EXPECT_FALSE(board.MusicDucked());
        EXPECT_EQ(board.Asked(SoundEffect::AdStart), 1) << "one cue per ad, not per frame";
        EXPECT_EQ(board.Asked(SoundEffect::AdEnd), 1);
        EXPECT_EQ(board.Played(SoundEffect::AdEnd), effectsOn ? 1 : 0);
    }
}

} // namespace
