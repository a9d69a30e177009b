#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/FieldReader.h"

// One camera of the scene as the game sees it: the pose of its object (looking along
// +Z, y up) and a vertical field of view. Shown while its object is active; the camera
// manager swaps which one is active. Owned by its GameObject.
class CameraView : public Component {
public:
    float fieldOfView = 60.0f; // degrees, vertical, 0..180 exclusive

    static void Describe(FieldList<CameraView>& f);

    [[nodiscard]] float FieldOfView() const { return fieldOfView; }
    void SetFieldOfView(float degrees) { fieldOfView = degrees; }

    // A world point in screen pixels (origin bottom-left, y up) for a screen of this size.
    // Points at or behind the lens are pushed just in front of it, so the result stays finite.
    [[nodiscard]] Vector2 WorldToScreen(const Vector3& worldPosition, const Vector2& screenSize) const;
};
