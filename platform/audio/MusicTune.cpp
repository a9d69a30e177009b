#include "platform/audio/MusicTune.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"

namespace {
struct Note {
    float beat;     // start, in beats from the loop's start
    int semitone;   // from middle C
    float decay;    // seconds for the note to fall to a third
    float loudness; // 0..1 before the mix is scaled to the peak
};

// Melody on the C major pentatonic, one bar per chord; bass on each bar's root and fifth.
constexpr Note kNotes[] = {
    // C major
    {0.0f, 7, 0.5f, 0.8f},
    {1.0f, 12, 0.5f, 0.7f},
    {2.0f, 9, 0.5f, 0.7f},
    {3.0f, 7, 0.4f, 0.6f},
    {3.5f, 4, 0.4f, 0.5f},
    {0.0f, -12, 1.2f, 0.9f},
    {2.0f, -5, 1.0f, 0.6f},
    // A minor
    {4.0f, 9, 0.5f, 0.8f},
    {5.0f, 12, 0.5f, 0.7f},
    {6.0f, 16, 0.6f, 0.7f},
    {7.0f, 14, 0.4f, 0.6f},
    {4.0f, -15, 1.2f, 0.9f},
    {6.0f, -8, 1.0f, 0.6f},
    // F major
    {8.0f, 9, 0.5f, 0.8f},
    {9.0f, 5, 0.5f, 0.6f},
    {9.5f, 7, 0.4f, 0.5f},
    {10.0f, 9, 0.5f, 0.7f},
    {11.0f, 12, 0.5f, 0.7f},
    {8.0f, -19, 1.2f, 0.9f},
    {10.0f, -12, 1.0f, 0.6f},
    // G major, leading back to the start
    {12.0f, 14, 0.5f, 0.8f},
    {13.0f, 11, 0.5f, 0.6f},
    {14.0f, 7, 0.5f, 0.7f},
    {15.0f, 2, 0.6f, 0.6f},
    {12.0f, -17, 1.2f, 0.9f},
    {14.0f, -10, 1.0f, 0.6f},
};

constexpr float kMiddleC = 261.63f; // hertz
constexpr float kAttack = 0.012f;   // seconds: soft enough not to click, quick enough to pluck
constexpr float kRing = 2.5f;       // seconds a note is rendered for; by then it has died away
} // namespace

std::vector<int16_t> MusicTune::Synthesise() {
    const double secondsPerBeat = 60.0 / kBeatsPerMinute;
    const size_t length = static_cast<size_t>(std::lround(Seconds() * kSampleRate));
    std::vector<float> mix(length, 0.0f);
    for (const Note& note : kNotes) {
        const float frequency = kMiddleC * std::pow(2.0f, static_cast<float>(note.semitone) / 12.0f);
        const size_t start = static_cast<size_t>(std::lround(note.beat * secondsPerBeat * kSampleRate));
        const size_t samples = static_cast<size_t>(kRing * kSampleRate);
        for (size_t i = 0; i < samples; ++i) {
            const float t = static_cast<float>(i) / kSampleRate;
            const float envelope = std::min(1.0f, t / kAttack) * std::exp(-t / note.decay);
            const float phase = 2.0f * Math::Pi * frequency * t;
            // A little second and third harmonic makes a sine sound like a soft mallet.
            const float voice = std::sin(phase) + 0.25f * std::sin(2.0f * phase) + 0.08f * std::sin(3.0f * phase);
            mix[(start + i) % length] += note.loudness * envelope * voice; // wraps: the loop has no seam
        }
    }
    float peak = 1e-6f;
    for (float s : mix) peak = std::max(peak, std::abs(s));
    std::vector<int16_t> pcm(length);
    for (size_t i = 0; i < length; ++i) pcm[i] = static_cast<int16_t>(std::lround(mix[i] / peak * kPeak * 32767.0f));
    return pcm;
}
