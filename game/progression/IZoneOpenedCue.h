#pragma once
#include "engine/core/Math.h"

// What the player sees when a zone opens beyond the zone itself (a burst over the pad, a
// nudge of the camera). The zones find it by scene search; the presentation implements it.
class IZoneOpenedCue {
public:
    virtual ~IZoneOpenedCue() = default;
    // Called once per opening the player paid for, never for a zone restored from a save.
    virtual void OnZoneOpened(const Vector3& padCentre) = 0; // world metres
};
