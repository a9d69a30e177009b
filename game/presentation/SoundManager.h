#pragma once
#include "engine/core/Component.h"
#include "engine/data/FieldReader.h"

class SoundSource;

// Starts the background music before its first frame, unless the remote configuration
// says "startWithMusic" is false. Without the configuration service the music plays.
// Owned by its GameObject; the music source belongs to the scene.
class SoundManager : public Component {
public:
    SoundSource* audioSource = nullptr; // the music
    bool canPlay = true;                // the remote "startWithMusic" once read

    static constexpr const char* StartWithMusicKey = "startWithMusic";

    static void Describe(FieldList<SoundManager>& f) { f.Field("audioSource", &SoundManager::audioSource); }

    void Start() override;
};
