/*
 * Decides once, at Start, whether the music source is played; the remote value, when there is a
 * usable one, replaces canPlay first.
 */
#include "game/presentation/SoundManager.h"

#include "engine/audio/SoundSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/core/RemoteValues.h"
#include "platform/IRemoteConfig.h"

void SoundManager::Start() {
    if (IRemoteConfig* config = GetWorld().Service<IRemoteConfig>()) {
        // Missing or not a yes/no: the scene's choice stays.
        if (const std::optional<bool> startWithMusic = RemoteBool(config, StartWithMusicKey)) canPlay = *startWithMusic;
        Debug::Log(canPlay ? "True" : "False");
        // canPlay is looked at only when the configuration service exists; without it the music
        // starts whatever canPlay says.
        if (!canPlay) return;
    }
    if (!audioSource) {
        Debug::LogError("SoundManager '{}': audioSource is not set; no music", Name());
        return;
    }
    audioSource->Play();
}
