#pragma once
#include "engine/core/WorldSystem.h"
#include <memory>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/EffectPlayer.h"

// Plays the generated tune (MusicTune) through OpenAL while the scene's music SoundSource
// says it is playing, at that source's volume. No audio thread: the tune is one looping
// buffer and the render step polls the model once per frame. Without an output device it
// stays silent after one log line. Owns the device, its buffer and its source.
class MusicPlayer : public WorldSystem {
public:
    MusicPlayer() = default;
    ~MusicPlayer() override;
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    // Opens the device and uploads the tune; false (and silence) when there is no device.
    bool Open();
    [[nodiscard]] bool HasDevice() const { return _source != 0; }
    // After Open: the board's effects, played in this device's context; false (silent
    // effects, still counted) without a device.
    bool OpenEffects(SoundBoard& board);
    [[nodiscard]] const EffectPlayer* Effects() const { return _effects.get(); } // null until opened

    // Last step of the frame: follows the scene's SoundSources.
    void Render(World& world) override;

    [[nodiscard]] bool WantsMusic() const { return _wanted; } // a source asked for music in the last frame
    [[nodiscard]] float Volume() const { return _volume; }    // 0..1, the asking source's
    // 0..1 times the music's gain: held down while a full-screen ad shows (the sound board's call).
    void SetDuck(float duck) { _duck = duck; }
    [[nodiscard]] float Duck() const { return _duck; }

    static constexpr float kGain = 0.6f; // times the source's volume: the tune stays under the game's sounds

private:
    AudioDevice _device; // declared first: closed after the buffer and source are freed
    unsigned _buffer = 0;
    unsigned _source = 0;
    bool _wanted = false;
    bool _sounding = false;
    float _volume = 0.0f;
    float _duck = 1.0f;
    std::unique_ptr<EffectPlayer> _effects; // declared last: its voices go before the device closes
};
