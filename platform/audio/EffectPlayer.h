#pragma once
#include <array>

#include "engine/core/WorldSystem.h"
#include "platform/SoundBoard.h"

class MusicPlayer;

// The sound board's OpenAL output: one buffer per generated effect (SoundSynth) and a few
// voices, so effects overlap each other and the music; when all are busy the one started
// longest ago is cut short. Ducks the music through the MusicPlayer. Opened after the
// MusicPlayer has opened the device (it uses that device's context), never waits, and
// without a device stays silent (the board goes on counting). A WorldSystem only so the
// world owns it beside the MusicPlayer; it detaches from the board when destroyed.
class EffectPlayer : public WorldSystem, public ISoundOutput {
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

    void PlayEffect(SoundEffect effect, float pitch, float gain) override;
    void SetMusicGain(float gain) override;

private:
    void Release();

    SoundBoard& _board;  // the host's, outlives the world
    MusicPlayer& _music; // in the same world
    std::array<unsigned, kSoundEffectCount> _buffers{};
    std::array<unsigned, kVoices> _voices{};
    int _nextVoice = 0; // the voice started longest ago
    bool _attached = false;
};
