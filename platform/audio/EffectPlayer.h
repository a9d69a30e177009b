#pragma once
#include <array>

#include "platform/SoundBoard.h"

class MusicPlayer;

// The sound board's OpenAL output: one buffer per generated effect (SoundSynth) and a few
// voices, so effects overlap each other and the music; when all are busy the one started
// longest ago is cut short. Ducks the music through the MusicPlayer. Made and owned by the
// MusicPlayer (MusicPlayer::OpenEffects), in the context of its device, so its voices are
// freed before the device closes; never waits; it detaches from the board when destroyed.
class EffectPlayer : public ISoundOutput {
public:
    static constexpr int kVoices = 8; // at most eight effects at once: a coin run and a fanfare fit

    EffectPlayer(SoundBoard& board, MusicPlayer& music) : _board(board), _music(music) {}
    ~EffectPlayer() override;
    EffectPlayer(const EffectPlayer&) = delete;
    EffectPlayer& operator=(const EffectPlayer&) = delete;

    // Makes the effects and the voices in the music's context and attaches to the board;
    // false (and silence, one log line) when the music player has no device.
    bool Open();
    [[nodiscard]] bool IsOpen() const { return _voices[0] != 0; }
    // Voices sounding now, 0..kVoices.
    [[nodiscard]] int Sounding() const;

    void PlayEffect(SoundEffect effect, float pitch, float gain) override;
    void SetMusicGain(float gain) override;

private:
    void Release();

    SoundBoard& _board;  // the host's, outlives the world
    MusicPlayer& _music; // its owner
    std::array<unsigned, kSoundEffectCount> _buffers{};
    std::array<unsigned, kVoices> _voices{};
    int _nextVoice = 0; // the voice started longest ago
    bool _attached = false;
};
