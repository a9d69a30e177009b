#include "game/presentation/SoundManager.h"

#include "engine/audio/SoundSource.h"
#include "engine/core/Log.h"
#include "platform/IRemoteConfig.h"

void SoundManager::Start() {
    if (IRemoteConfig* config = RemoteConfig::DefaultInstance()) {
        const bool startWithMusic = config->GetBool(StartWithMusicKey);
        Debug::Log(startWithMusic ? "True" : "False");
        canPlay = startWithMusic;
        if (!canPlay) return;
    }
    if (!audioSource) {
        Debug::LogError("SoundManager '" + Name() + "': audioSource is not set; no music");
        return;
    }
    audioSource->Play();
}
