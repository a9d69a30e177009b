/*
 * Uploads the whole tune as one looping source and steers it from the scene each frame.
 * OpenEffects needs a successful Open first, as the effects share its context. Render sets the
 * gain every frame but starts or pauses the source only when the wanted state changes.
 */
#include "platform/audio/MusicPlayer.h"

#include <AL/al.h>

#include "engine/audio/SoundSource.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "platform/audio/MusicTune.h"

MusicPlayer::~MusicPlayer() {
    if (_source) {
        alSourceStop(_source);
        alDeleteSources(1, &_source);
    }
    if (_buffer) alDeleteBuffers(1, &_buffer);
}

bool MusicPlayer::Open() {
    if (!_device.Open()) return false;
    const std::vector<int16_t> pcm = MusicTune::Synthesise();
    alGetError();
    alGenBuffers(1, &_buffer);
    alBufferData(_buffer, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(int16_t)),
                 MusicTune::kSampleRate);
    alGenSources(1, &_source);
    alSourcei(_source, AL_BUFFER, static_cast<ALint>(_buffer));
    alSourcei(_source, AL_LOOPING, AL_TRUE);
    // Silent until Render sets the first real gain.
    alSourcef(_source, AL_GAIN, 0.0f);
    if (alGetError() != AL_NO_ERROR) {
        Debug::Log("Audio: the device refused the music buffer; playing silently");
        if (_source) alDeleteSources(1, &_source);
        if (_buffer) alDeleteBuffers(1, &_buffer);
        _source = _buffer = 0;
        return false;
    }
    return true;
}

bool MusicPlayer::OpenEffects(SoundBoard& board) {
    if (!HasDevice()) return false;
    auto effects = std::make_unique<EffectPlayer>(board, *this);
    // On failure the new player is destroyed on return and _effects stays as it was.
    if (!effects->Open()) return false;
    _effects = std::move(effects);
    return true;
}

void MusicPlayer::Render(World& world) {
    _wanted = false;
    _volume = 0.0f;
    for (const SoundSource* source : world.GetScene().FindObjectsOfType<SoundSource>())
        if (source->Enabled() && source->GetGameObject().ActiveInHierarchy() && source->IsPlaying()) {
            _wanted = true;
            _volume = source->volume;
            break;
        }
    // The wanted state and volume are already set, so they can be read in a silent run too.
    if (!_source) return;
    // For example, volume 0.5 ducked to 0.5 gives 0.5 * 0.6 * 0.5 = 0.15.
    alSourcef(_source, AL_GAIN, _volume * kGain * _duck);
    if (_wanted == _sounding) return;
    // Paused rather than stopped, so the tune picks up where it left off.
    if (_wanted)
        alSourcePlay(_source);
    else
        alSourcePause(_source);
    _sounding = _wanted;
}
