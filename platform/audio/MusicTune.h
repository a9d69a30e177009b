#pragma once
#include <cstdint>
#include <vector>

// The game's background music, made by the program itself: a gentle four-bar tune in C
// major (I-vi-IV-V) of soft plucked notes over a round bass, as mono 16-bit PCM that loops
// without a seam (notes ringing past the end carry on at the start).
class MusicTune {
public:
    static constexpr int kSampleRate = 22050; // samples per second: plenty for soft sine voices
    static constexpr float kBeatsPerMinute = 112.0f;
    static constexpr int kBeats = 16;    // four bars of four
    static constexpr float kPeak = 0.3f; // of full scale: background music sits under everything else

    // kBeats beats of samples; the same every time.
    [[nodiscard]] static std::vector<int16_t> Synthesise();
    [[nodiscard]] static double Seconds() { return kBeats * 60.0 / kBeatsPerMinute; }
};
