/*
 * Turns each sound effect into its own OpenAL buffer once, at Open, then plays them on demand
 * through a small pool of voices. Open attaches to the board as its last step, so the board's
 * calls find buffers and voices ready. Music gain is passed on to the MusicPlayer.
 */
#include "platform/audio/EffectPlayer.h"

#include <AL/al.h>

#include "engine/core/Log.h"
#include "platform/audio/MusicPlayer.h"
#include "platform/SoundSynth.h"

EffectPlayer::~EffectPlayer() {
    // The board may have been given another output since; that one must stay attached.
    if (_attached && _board.Output() == this) _board.SetOutput(nullptr);
    Release();
}

void EffectPlayer::Release() {
    // Voices go first, because OpenAL refuses to delete a buffer that a source still holds.
    for (unsigned& voice : _voices)
        if (voice) {
            alSourceStop(voice);
            alDeleteSources(1, &voice);
            voice = 0;
        }
    for (unsigned& buffer : _buffers)
        if (buffer) {
            alDeleteBuffers(1, &buffer);
            buffer = 0;
        }
}

bool EffectPlayer::Open() {
    if (!_music.HasDevice()) return false; // the music player said why already
    // Clears an error left by earlier calls, so the check below answers for this upload alone.
    alGetError();
    for (std::size_t i = 0; i < kSoundEffectCount; ++i) {
        const std::vector<std::int16_t> pcm = SoundSynth::Synthesise(static_cast<SoundEffect>(i));
        alGenBuffers(1, &_buffers[i]);
        alBufferData(_buffers[i], AL_FORMAT_MONO16, pcm.data(),
                     static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), SoundSynth::kSampleRate);
    }
    alGenSources(kVoices, _voices.data());
    for (const unsigned voice : _voices) alSourcei(voice, AL_SOURCE_RELATIVE, AL_TRUE); // no position: flat in the mix
    if (alGetError() != AL_NO_ERROR) {
        Debug::Log("Audio: the device refused the sound effects; effects stay silent");
        Release();
        return false;
    }
    _board.SetOutput(this);
    _attached = true;
    return true;
}

void EffectPlayer::PlayEffect(SoundEffect effect, float pitch, float gain) {
    const auto i = static_cast<std::size_t>(effect);
    if (!IsOpen() || i >= _buffers.size()) return;
    // A free voice if there is one, else the one started longest ago.
    unsigned voice = _voices[static_cast<std::size_t>(_nextVoice)];
    for (const unsigned candidate : _voices) {
        ALint state = AL_STOPPED;
        alGetSourcei(candidate, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) {
            voice = candidate;
            break;
        }
    }
    // The index moves on when its own voice is taken: with all eight busy and the index at 7,
    // voice 7 is cut short and the index wraps to 0.
    if (voice == _voices[static_cast<std::size_t>(_nextVoice)]) _nextVoice = (_nextVoice + 1) % kVoices;
    // OpenAL rejects a new buffer on a source that is playing or paused.
    alSourceStop(voice);
    alSourcei(voice, AL_BUFFER, static_cast<ALint>(_buffers[i]));
    alSourcef(voice, AL_PITCH, pitch);
    alSourcef(voice, AL_GAIN, gain);
    alSourcePlay(voice);
}

int EffectPlayer::Sounding() const {
    int sounding = 0;
    for (const unsigned voice : _voices) {
        // Before Open the voices are 0, which names no source to query.
        if (!voice) continue;
        ALint state = AL_STOPPED;
        alGetSourcei(voice, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING) ++sounding;
    }
    return sounding;
}

void EffectPlayer::SetMusicGain(float gain) { _music.SetDuck(gain); }
