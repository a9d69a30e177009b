#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/World.h"
#include "platform/SoundBoard.h"
#include "platform/audio/EffectPlayer.h"
#include "platform/audio/MusicPlayer.h"

namespace {

// OpenAL Soft's null output: a real device and mixer that play into nothing, so the voices
// can be watched on a machine without a sound card.
bool OpenNullDevice(MusicPlayer& music) {
    ::setenv("ALSOFT_DRIVERS", "null", 1);
    return music.Open();
}

TEST(EffectPlayer, TheBoardsEffectsSoundOnVoicesOverTheMusicAndTheMusicDucks) {
    SoundBoard board;
    {
        World world;
        MusicPlayer& music = world.AddSystem(std::make_unique<MusicPlayer>());
        if (!OpenNullDevice(music)) GTEST_SKIP() << "this OpenAL has no null output";
        ASSERT_TRUE(music.OpenEffects(board));
        const EffectPlayer* effects = music.Effects();
        ASSERT_NE(effects, nullptr);
        EXPECT_EQ(board.Output(), effects);
        EXPECT_EQ(effects->Sounding(), 0);

        EXPECT_TRUE(board.Play(SoundEffect::ZoneOpened, 1.0, true));
        board.Update(1.0);
        EXPECT_EQ(effects->Sounding(), 1);
        // Every effect at once: more than there are voices, so the oldest are cut short.
        for (std::size_t i = 0; i < kSoundEffectCount; ++i) board.Play(static_cast<SoundEffect>(i), 2.0, true);
        board.Update(2.0);
        EXPECT_EQ(effects->Sounding(), EffectPlayer::kVoices);

        board.SetMusicDucked(true);
        EXPECT_FLOAT_EQ(music.Duck(), SoundBoard::kDuckedMusic);
        board.SetMusicDucked(false);
        EXPECT_FLOAT_EQ(music.Duck(), 1.0f);
    }
    // The world and its player are gone; the board outlives them and plays into silence.
    EXPECT_EQ(board.Output(), nullptr);
    EXPECT_TRUE(board.Play(SoundEffect::UiTap, 3.0, true));
}

TEST(EffectPlayer, WithoutADeviceTheEffectsStaySilentAndTheBoardCounts) {
    SoundBoard board;
    World world;
    MusicPlayer& music = world.AddSystem(std::make_unique<MusicPlayer>()); // never opened: no device
    EXPECT_FALSE(music.OpenEffects(board));
    EXPECT_EQ(music.Effects(), nullptr);
    EXPECT_EQ(board.Output(), nullptr);
    EXPECT_TRUE(board.Play(SoundEffect::CoinPickup, 0.0, true));
    EXPECT_EQ(board.Played(SoundEffect::CoinPickup), 1);
}

} // namespace
