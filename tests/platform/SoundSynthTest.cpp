/*
 * Synthesises each effect and measures the raw samples, so loudness, length and repeatability are
 * checked without a sound device. The effect's name is attached to each check, because one loop
 * covers them all.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/SoundSynth.h"

namespace {

TEST(SoundSynth, EveryEffectIsAShortAudibleSoundThatNeverClips) {
    for (std::size_t i = 0; i < kSoundEffectCount; ++i) {
        const auto effect = static_cast<SoundEffect>(i);
        const std::string name(SoundEffectName(effect));
        const std::vector<std::int16_t> pcm = SoundSynth::Synthesise(effect);
        const double seconds = SoundSynth::Seconds(effect);
        EXPECT_GE(seconds, 0.03) << name;
        EXPECT_LE(seconds, 1.2) << name << ": an effect, not a tune";
        EXPECT_NEAR(static_cast<double>(pcm.size()), seconds * SoundSynth::kSampleRate, 1.0) << name;

        int peak = 0;
        double energy = 0.0;
        for (const std::int16_t s : pcm) {
            peak = std::max(peak, std::abs(static_cast<int>(s)));
            // Summed as double: one full-scale sample squared is about 1.07 billion, so two or
            // three of them would overflow a 32-bit int.
            energy += static_cast<double>(s) * s;
        }
        EXPECT_NEAR(peak, SoundSynth::kPeak * 32767.0f, 2.0f) << name << ": the same peak, well below full scale";
        // Root mean square over the whole effect, so one lone spike in near silence would not
        // pass.
        EXPECT_GT(std::sqrt(energy / static_cast<double>(pcm.size())), 1000.0) << name << ": not silence";
        // Quiet at both ends: no click when a voice starts or is cut at its end.
        EXPECT_LT(std::abs(static_cast<int>(pcm.front())), 600) << name;
        EXPECT_LT(std::abs(static_cast<int>(pcm.back())), 600) << name;
        EXPECT_EQ(SoundSynth::Synthesise(effect), pcm) << name << ": the same samples on every run";
    }
}

} // namespace
