#include "platform/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace SoundSynth {
namespace {

constexpr double kTau = 6.283185307179586;
constexpr double kPi = 3.141592653589793;

// One note of an effect: when it starts and how long it sounds (seconds), its pitch sliding
// from `hz` to `toHz`, how loud (0..1) and how bright (0 a pure sine, 1 a triangle's overtones).
struct Note {
    double start;
    double length;
    double hz;
    double toHz;
    double level;
    double bright;
};

using Notes = std::vector<Note>;

// Equal-tempered pitch counted in semitones from A4 (440 Hz).
double Semi(int semitones) { return 440.0 * std::pow(2.0, semitones / 12.0); }

// The notes of each effect. Pitches named by their note: C5 is Semi(3), E5 Semi(7), G5 Semi(10),
// C6 Semi(15), E6 Semi(19), G6 Semi(22), C7 Semi(27).
Notes NotesOf(SoundEffect effect) {
    const double c5 = Semi(3), e5 = Semi(7), g5 = Semi(10), c6 = Semi(15), e6 = Semi(19), g6 = Semi(22),
                 c7 = Semi(27);
    switch (effect) {
    case SoundEffect::CoinPickup: // a bright two-step "ching" (B6 then E7)
        return {{0.0, 0.07, Semi(26), Semi(26), 0.8, 0.3}, {0.045, 0.16, Semi(31), Semi(31), 1.0, 0.3}};
    case SoundEffect::PaymentTick: // a dry tick, shorter and duller than a coin
        return {{0.0, 0.035, 1900.0, 1500.0, 0.6, 0.6}};
    case SoundEffect::ZoneOpened: // a rising arpeggio to a held top chord
        return {{0.0, 0.16, c5, c5, 0.8, 0.5},
                {0.1, 0.16, e5, e5, 0.8, 0.5},
                {0.2, 0.16, g5, g5, 0.8, 0.5},
                {0.3, 0.5, c6, c6, 1.0, 0.5},
                {0.3, 0.5, e6, e6, 0.5, 0.2}};
    case SoundEffect::PatientCalled: // a desk bell's ding-dong
        return {{0.0, 0.35, e6, e6, 1.0, 0.1}, {0.18, 0.45, c6, c6, 0.9, 0.1}};
    case SoundEffect::RoomCleaned: // a sparkle sweeping up
        return {{0.0, 0.22, 900.0, 2600.0, 0.7, 0.2}, {0.08, 0.2, g6, g6, 0.6, 0.0}, {0.14, 0.2, c7, c7, 0.5, 0.0}};
    case SoundEffect::SerumDelivered: // a soft bubbly bloop
        return {{0.0, 0.12, 320.0, 760.0, 1.0, 0.0}, {0.1, 0.15, 480.0, 980.0, 0.7, 0.0}};
    case SoundEffect::MissionComplete: // two bright chords, the second higher
        return {{0.0, 0.18, g5, g5, 0.8, 0.4},
                {0.0, 0.18, c6, c6, 0.6, 0.4},
                {0.16, 0.4, c6, c6, 0.9, 0.4},
                {0.16, 0.4, e6, e6, 0.7, 0.4}};
    case SoundEffect::StarLevel: // a longer climb to a shimmering top
        return {{0.0, 0.14, c5, c5, 0.7, 0.4},  {0.09, 0.14, e5, e5, 0.7, 0.4}, {0.18, 0.14, g5, g5, 0.7, 0.4},
                {0.27, 0.14, c6, c6, 0.8, 0.4}, {0.36, 0.14, e6, e6, 0.8, 0.4}, {0.45, 0.6, g6, g6, 1.0, 0.2},
                {0.45, 0.6, c7, c7, 0.4, 0.0}};
    case SoundEffect::UiTap: // a soft click
        return {{0.0, 0.04, 1200.0, 900.0, 0.5, 0.3}};
    case SoundEffect::AdStart: // two falling tones: the game steps aside
        return {{0.0, 0.16, g5, g5, 0.7, 0.2}, {0.12, 0.25, c5, c5, 0.7, 0.2}};
    case SoundEffect::AdEnd: // two rising ones: back to play
        return {{0.0, 0.16, c5, c5, 0.7, 0.2}, {0.12, 0.25, g5, g5, 0.7, 0.2}};
    }
    return {};
}

// A plucked envelope: 4 ms up, then an exponential fall that reaches silence at the note's end.
double Envelope(double t, double length) {
    constexpr double kAttack = 0.004;
    if (t < 0.0 || t >= length) return 0.0;
    if (t < kAttack) return t / kAttack;
    const double rest = (t - kAttack) / (length - kAttack);
    return std::exp(-4.0 * rest) * (1.0 - rest);
}

double End(const Notes& notes) {
    double end = 0.0;
    for (const Note& n : notes) end = std::max(end, n.start + n.length);
    return end;
}

std::size_t SampleAt(double seconds) { return static_cast<std::size_t>(std::lround(seconds * kSampleRate)); }

} // namespace

double Seconds(SoundEffect effect) { return End(NotesOf(effect)); }

std::vector<std::int16_t> Synthesise(SoundEffect effect) {
    const Notes notes = NotesOf(effect);
    const std::size_t count = SampleAt(End(notes));
    std::vector<double> mix(count, 0.0);
    for (const Note& n : notes) {
        double phase = 0.0;
        const std::size_t first = SampleAt(n.start);
        const std::size_t last = std::min(count, SampleAt(n.start + n.length));
        for (std::size_t i = first; i < last; ++i) {
            const double t = static_cast<double>(i - first) / kSampleRate;
            const double hz = n.hz + (n.toHz - n.hz) * (t / n.length);
            phase += kTau * hz / kSampleRate;
            const double sine = std::sin(phase);
            const double triangle = 2.0 / kPi * std::asin(sine);
            mix[i] += n.level * Envelope(t, n.length) * (sine * (1.0 - n.bright) + triangle * n.bright);
        }
    }
    // Scaled to the same peak whatever the notes add up to, so no effect clips.
    double peak = 1e-9;
    for (const double v : mix) peak = std::max(peak, std::abs(v));
    std::vector<std::int16_t> pcm(count);
    for (std::size_t i = 0; i < count; ++i)
        pcm[i] = static_cast<std::int16_t>(std::lround(mix[i] / peak * kPeak * 32767.0));
    return pcm;
}

} // namespace SoundSynth
