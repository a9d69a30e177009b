#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/data/FieldReader.h"

// What an audio back-end plays: a clip by name, looped or once, and whether it is
// playing now. A model only; the back-end reads it every frame. Owned by its GameObject.
class SoundSource : public Component {
public:
    std::string clip;    // clip name under the asset root's sounds; empty plays nothing
    bool loop = true;    // background music loops
    float volume = 1.0f; // 0..1

    static void Describe(FieldList<SoundSource>& f);

    void Play() { _playing = true; }
    void Stop() { _playing = false; }
    [[nodiscard]] bool IsPlaying() const { return _playing; }

private:
    bool _playing = false;
};
