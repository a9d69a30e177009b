#pragma once
#include "engine/core/Component.h"
#include "engine/data/FieldReader.h"
#include "game/progression/IZoneOpenedCue.h"

class ParticleBurst;

// The moment a bought zone opens: a burst of sparks over its pad and a nudge of the camera
// rig (found in the scene when needed). One in the scene, outside every zone, since a zone
// hides itself as it opens. Owned by its GameObject; it moves only its burst.
class OpeningCelebration : public Component, public IZoneOpenedCue {
public:
    static void Describe(FieldList<OpeningCelebration>& f);

    void OnZoneOpened(const Vector3& padCentre) override;
    [[nodiscard]] int Celebrations() const { return _celebrations; }

    ParticleBurst* burst = nullptr; // moved over the pad and played
    float burstHeight = 0.4f;       // metres above the pad the sparks start from

private:
    int _celebrations = 0;
};
