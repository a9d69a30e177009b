#pragma once
#include "engine/core/Component.h"
#include "engine/data/FieldReader.h"

// A one-shot particle effect (the sparkle of a cleaned room part). The renderer draws a
// burst for `duration` seconds after each Play; the model only counts plays. Owned by
// its GameObject.
class ParticleBurst : public Component {
public:
    float duration = 1.0f; // seconds a burst stays visible, > 0
    float size = 1.0f;     // how far the sparks fly and how big they are, against a room part's sparkle; > 0

    static void Describe(FieldList<ParticleBurst>& f) {
        f.Field("duration", &ParticleBurst::duration).Field("size", &ParticleBurst::size);
    }

    // Starts a new burst; a burst still showing restarts.
    void Play();
    void Stop() { _lastPlayTime = -1.0; }
    [[nodiscard]] bool IsPlaying() const;
    [[nodiscard]] int PlayCount() const { return _playCount; }          // Play calls since creation
    [[nodiscard]] double LastPlayTime() const { return _lastPlayTime; } // game seconds; -1 when stopped or never played

private:
    int _playCount = 0;
    double _lastPlayTime = -1.0;
};
