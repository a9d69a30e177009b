#pragma once
#include <array>
#include <deque>
#include <vector>

#include "platform/ISoundEffects.h"

// What actually makes a sound: one voice of a generated effect at a pitch (1 = as made) and a
// gain (0..1), and the music's gain (0..1 of its own volume). OpenAL in the window and the
// browser (platform/audio/EffectPlayer); nothing headless, where the board plays into silence.
class ISoundOutput {
public:
    virtual ~ISoundOutput() = default;
    virtual void PlayEffect(SoundEffect effect, float pitch, float gain) = 0;
    virtual void SetMusicGain(float gain) = 0;
};

// The sound rules every build shares: each effect's cool-down (so a pile of forty notes is a
// quick run of clinks, not noise), the coin's pitch climbing a semitone a coin along a quick
// run and starting low again after a pause, the celebrations taking turns (an opening that
// reaches a star level and completes a mission plays its fanfare, then the star level's climb,
// then the mission's chords, never the three at once), the music ducked under a full-screen
// ad, and the counts the sim report prints: what the game asked for, what played (heard
// through a device, or into silence headless) and each effect's busiest second. Owned by the
// game host, which calls Update after every frame; the output, when there is one, belongs to
// the window's or the page's music player and detaches itself.
class SoundBoard : public ISoundEffects {
public:
    static constexpr float kEffectGain = 0.55f; // a voice's gain: over the tune (0.6 x its 0.3 peak), never harsh
    static constexpr float kDuckedMusic = 0.4f; // the music's gain under an ad: about 8 dB down
    static constexpr double kRunGap = 0.5;      // seconds between coins asked for that still make one run
    static constexpr int kRunSteps = 12;        // a run climbs at most an octave

    // Other effects play at once; a celebration (IsCelebration) waits for the frame's end.
    bool Play(SoundEffect effect, double now, bool switchedOn) override;
    void SetMusicDucked(bool ducked) override;
    // After each frame, `now` on the clock of Play: starts the waiting celebration that
    // matters most once the one sounding has ended.
    void Update(double now);

    // The opening's fanfare, a star level's climb and a mission's chords: one at a time, the
    // opening first, each heard to its end before the next starts.
    [[nodiscard]] static bool IsCelebration(SoundEffect effect);
    [[nodiscard]] int Waiting() const { return static_cast<int>(_waiting.size()); }

    // Not owned; null for none. The music's present gain is handed over at once.
    void SetOutput(ISoundOutput* output);
    [[nodiscard]] ISoundOutput* Output() const { return _output; }

    // Seconds an effect waits before it may play again. None is under 1/8 s, so no effect
    // can play more than 8 times in one second.
    [[nodiscard]] static double CoolDown(SoundEffect effect);

    [[nodiscard]] int Asked(SoundEffect effect) const { return _counts[Index(effect)].asked; }
    [[nodiscard]] int Played(SoundEffect effect) const { return _counts[Index(effect)].played; }
    // The most plays of `effect` within any one second (a window of 1 s on the clock of Play).
    [[nodiscard]] int MostInOneSecond(SoundEffect effect) const { return _counts[Index(effect)].mostInOneSecond; }
    [[nodiscard]] float LastCoinPitch() const { return _lastCoinPitch; }
    [[nodiscard]] bool MusicDucked() const { return _ducked; }

private:
    struct Counts {
        int asked = 0;
        int played = 0;
        int mostInOneSecond = 0;
        bool everPlayed = false;
        double lastPlayed = 0.0;    // seconds; valid once everPlayed
        std::deque<double> recent;  // play times within the last second
    };
    [[nodiscard]] static std::size_t Index(SoundEffect effect) { return static_cast<std::size_t>(effect); }
    [[nodiscard]] float NextCoinPitch(double now);
    // Counts a play of `effect` at `now` and hands it to the output.
    void Start(SoundEffect effect, double now, float pitch);

    ISoundOutput* _output = nullptr;
    std::array<Counts, kSoundEffectCount> _counts{};
    bool _coinAsked = false;
    double _lastCoinAsked = 0.0; // seconds: a run goes on while coins keep being asked for
    int _coinRun = 0;            // semitones up in the current run, 0..kRunSteps
    float _lastCoinPitch = 1.0f;
    bool _ducked = false;
    std::vector<SoundEffect> _waiting;  // celebrations asked for, not started yet; one of each at most
    double _celebrationEnds = 0.0;      // seconds: when the celebration sounding now has played out
};
