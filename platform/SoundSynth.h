#pragma once
#include <cstdint>
#include <vector>

#include "platform/ISoundEffects.h"

// The game's sound effects, made by the program itself: short sine and triangle voices with
// quick attacks and soft tails, as mono 16-bit PCM at the music's rate. No sound files; the
// same samples on every run.
namespace SoundSynth {

inline constexpr int kSampleRate = 22050; // as the music: plenty for these voices
inline constexpr float kPeak = 0.5f;      // of full scale; the board's gain sets the level in the mix

// Seconds of sound an effect lasts, its last note's tail included.
[[nodiscard]] double Seconds(SoundEffect effect);
// The samples of one effect: Seconds(effect) long, peaking at kPeak, silent at both ends so
// nothing clicks.
[[nodiscard]] std::vector<std::int16_t> Synthesise(SoundEffect effect);

} // namespace SoundSynth
