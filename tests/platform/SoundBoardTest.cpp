#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/SoundBoard.h"
#include "platform/SoundSynth.h"

namespace {

// What reached the speakers, in order.
struct RecordingOutput : ISoundOutput {
    struct Voice {
        SoundEffect effect;
        float pitch;
        float gain;
    };
    std::vector<Voice> voices;
    std::vector<float> musicGains;
    void PlayEffect(SoundEffect effect, float pitch, float gain) override { voices.push_back({effect, pitch, gain}); }
    void SetMusicGain(float gain) override { musicGains.push_back(gain); }
};

constexpr double kFrame = 1.0 / 60.0;

TEST(SoundBoard, EveryEffectAskedForEveryFrameStaysWithinEightASecond) {
    // A pile of forty notes landing, a pad counting down for seconds, a finger drumming on a
    // button: whatever asks every frame, each effect keeps to its cool-down.
    for (std::size_t i = 0; i < kSoundEffectCount; ++i) {
        const auto effect = static_cast<SoundEffect>(i);
        SoundBoard board;
        RecordingOutput out;
        board.SetOutput(&out);
        int frames = 0;
        for (; frames < 180; ++frames) {
            board.Play(effect, frames * kFrame, true);
            board.Update(frames * kFrame);
        }
        const std::string name(SoundEffectName(effect));
        EXPECT_EQ(board.Asked(effect), frames) << name;
        EXPECT_EQ(board.Played(effect), static_cast<int>(out.voices.size())) << name;
        EXPECT_GE(board.Played(effect), 3) << name << ": once a second at the least";
        EXPECT_LE(board.MostInOneSecond(effect), 8) << name;
        EXPECT_GE(board.MostInOneSecond(effect), 1) << name;
        // Played as often as the cool-down allows at this frame rate (give or take a frame), not fewer.
        const double coolDown = SoundBoard::CoolDown(effect);
        EXPECT_GE(board.Played(effect), static_cast<int>(std::floor(3.0 / (coolDown + kFrame)))) << name;
        EXPECT_LE(board.Played(effect), static_cast<int>(std::ceil(3.0 / coolDown))) << name;
        for (const auto& voice : out.voices) EXPECT_EQ(voice.effect, effect) << name;
    }
}

TEST(SoundBoard, CelebrationsTakeTurnsTheOpeningFirstWhileOtherEffectsGoOn) {
    SoundBoard board;
    RecordingOutput out;
    board.SetOutput(&out);
    // One frame of an opening: the stars reach a level, the mission completes, the zone opens
    // (in the order the game asks), and a note lands on the nurse.
    EXPECT_TRUE(board.Play(SoundEffect::StarLevel, 10.0, true));
    EXPECT_TRUE(board.Play(SoundEffect::MissionComplete, 10.0, true));
    EXPECT_TRUE(board.Play(SoundEffect::ZoneOpened, 10.0, true));
    EXPECT_FALSE(board.Play(SoundEffect::StarLevel, 10.0, true)) << "already waiting";
    EXPECT_TRUE(board.Play(SoundEffect::CoinPickup, 10.0, true));
    ASSERT_EQ(out.voices.size(), 1u) << "the coin does not wait";
    EXPECT_EQ(board.Waiting(), 3);

    struct Started {
        SoundEffect effect;
        double at;
    };
    std::vector<Started> started;
    for (int frame = 0; frame < 240; ++frame) {
        const double t = 10.0 + frame * kFrame;
        if (frame == 30) {
            EXPECT_FALSE(board.Play(SoundEffect::ZoneOpened, t, true)) << "within its own cool-down";
            EXPECT_TRUE(board.Play(SoundEffect::PaymentTick, t, true)) << "nor does a tick wait";
        }
        const std::size_t before = out.voices.size();
        board.Update(t);
        for (std::size_t i = before; i < out.voices.size(); ++i) started.push_back({out.voices[i].effect, t});
    }
    ASSERT_EQ(started.size(), 3u);
    EXPECT_EQ(started[0].effect, SoundEffect::ZoneOpened);
    EXPECT_DOUBLE_EQ(started[0].at, 10.0) << "at the end of the frame that asked";
    EXPECT_EQ(started[1].effect, SoundEffect::StarLevel);
    EXPECT_EQ(started[2].effect, SoundEffect::MissionComplete);
    for (std::size_t i = 1; i < started.size(); ++i) {
        const double previousEnds = started[i - 1].at + SoundSynth::Seconds(started[i - 1].effect);
        EXPECT_GE(started[i].at, previousEnds) << "never two at once";
        EXPECT_LT(started[i].at, previousEnds + 2 * kFrame) << "and no gap between them";
    }
    EXPECT_EQ(board.Waiting(), 0);
    EXPECT_EQ(board.Played(SoundEffect::PaymentTick), 1);
}

TEST(SoundBoard, TheCoinClimbsAlongAQuickRunAndStartsLowAfterAPause) {
    SoundBoard board;
    RecordingOutput out;
    board.SetOutput(&out);
    // A pile landing note after note, faster than the cool-down: the heard coins climb a
    // semitone each, up to an octave, and stay there.
    double t = 0.0;
    for (int note = 0; note < 120; ++note, t += 0.05) board.Play(SoundEffect::CoinPickup, t, true);
    ASSERT_GE(out.voices.size(), 14u);
    EXPECT_FLOAT_EQ(out.voices.front().pitch, 1.0f);
    for (std::size_t i = 1; i < out.voices.size(); ++i) {
        const float expected = std::pow(2.0f, static_cast<float>(std::min<std::size_t>(i, 12)) / 12.0f);
        EXPECT_NEAR(out.voices[i].pitch, expected, 1e-5f) << "coin " << i;
    }
    EXPECT_NEAR(board.LastCoinPitch(), 2.0f, 1e-5f) << "an octave up at the most";

    // A pause longer than a run's gap: the next coin is low again, and a new run climbs again.
    t += SoundBoard::kRunGap + 0.2;
    board.Play(SoundEffect::CoinPickup, t, true);
    EXPECT_FLOAT_EQ(out.voices.back().pitch, 1.0f);
    board.Play(SoundEffect::CoinPickup, t + 0.2, true);
    EXPECT_GT(out.voices.back().pitch, 1.0f);

    // Coins a little slower than a run's gap never climb.
    SoundBoard slow;
    for (int note = 0; note < 5; ++note) {
        slow.Play(SoundEffect::CoinPickup, note * (SoundBoard::kRunGap + 0.1), true);
        EXPECT_FLOAT_EQ(slow.LastCoinPitch(), 1.0f) << note;
    }
}

TEST(SoundBoard, SwitchedOffPlaysAndCountsNothingButWhatWasAskedFor) {
    SoundBoard board;
    RecordingOutput out;
    board.SetOutput(&out);
    for (std::size_t i = 0; i < kSoundEffectCount; ++i) {
        const auto effect = static_cast<SoundEffect>(i);
        EXPECT_FALSE(board.Play(effect, 1.0, false));
        EXPECT_FALSE(board.Play(effect, 5.0, false));
        EXPECT_EQ(board.Asked(effect), 2);
        EXPECT_EQ(board.Played(effect), 0);
        EXPECT_EQ(board.MostInOneSecond(effect), 0);
    }
    board.Update(6.0);
    EXPECT_TRUE(out.voices.empty());
    EXPECT_EQ(board.Waiting(), 0) << "no celebration kept for later either";
    // Switched on again, an effect plays at once: nothing heard was waiting on a cool-down.
    EXPECT_TRUE(board.Play(SoundEffect::UiTap, 5.01, true));
}

TEST(SoundBoard, TheMusicDucksUnderAnAdAndComesBack) {
    SoundBoard board;
    board.SetMusicDucked(true); // before any output: remembered
    RecordingOutput out;
    board.SetOutput(&out);
    ASSERT_EQ(out.musicGains.size(), 1u);
    EXPECT_FLOAT_EQ(out.musicGains.back(), SoundBoard::kDuckedMusic);
    EXPECT_LT(20.0f * std::log10(SoundBoard::kDuckedMusic), -3.0f) << "a few dB down";
    board.SetMusicDucked(false);
    EXPECT_FLOAT_EQ(out.musicGains.back(), 1.0f);
    EXPECT_FALSE(board.MusicDucked());
}

TEST(SoundBoard, AClockThatStartsAgainDoesNotSilenceAnEffect) {
    SoundBoard board;
    EXPECT_TRUE(board.Play(SoundEffect::PatientCalled, 100.0, true));
    EXPECT_TRUE(board.Play(SoundEffect::PatientCalled, 0.2, true)) << "a new clock behind the last play";
    EXPECT_EQ(board.Played(SoundEffect::PatientCalled), 2);
}

} // namespace
