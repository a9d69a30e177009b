#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/FieldReader.h"
#include "engine/visual/Camera.h"

// Turns a world-space sign about the vertical axis so that it faces the main camera (as
// Camera::Main reports it, the live one of every frame), keeping its own pitch and roll.
// Without one before the first frame it says so and never turns.
// Owned by its GameObject; the camera is only watched.
class LookAtCamera : public Component {
public:
    Vector3 startRotation{0.0f}; // Euler degrees; x and z are kept as pitch and roll

    static void Describe(FieldList<LookAtCamera>& f) { f.Field("startRotation", &LookAtCamera::startRotation); }

    void Start() override;
    void Update() override;

    [[nodiscard]] Camera* MainCamera() const { return _mainCamera.Get(); } // null when none was found

private:
    Ref<Camera> _mainCamera; // the live camera of the last frame
};
