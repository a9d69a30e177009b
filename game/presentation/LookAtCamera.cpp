#include "game/presentation/LookAtCamera.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/visual/Camera.h"

void LookAtCamera::Start() {
    _mainCamera = Camera::Main(GetScene());
    if (!_mainCamera) Debug::LogError("Main camera not found in the scene!");
}

void LookAtCamera::Update() {
    if (!_mainCamera) return;
    // The drawn camera changes with the game state; face the live one.
    if (Camera* live = Camera::Main(GetScene())) _mainCamera = live;
    const Camera* camera = _mainCamera.Get();
    if (!camera) return;
    Transform& self = GetTransform();
    const Transform& eye = camera->GetTransform();
    if (_facedCamera.Get() == camera && eye.ChangeCount() == _facedCameraChanges &&
        self.ChangeCount() == _facedSelfChanges && startRotation == _facedStartRotation)
        return; // nothing it is worked out from has moved: the same turn again
    const Quaternion look = Math::LookRotation(eye.Position() - self.Position());
    const float yaw = Math::EulerAngles(look).y; // degrees, 0..360
    self.SetEulerAngles(Vector3(startRotation.x, yaw, startRotation.z));
    // Counts taken from placements just read, so that a later move above either is counted.
    (void)self.Position();
    _facedCamera = _mainCamera;
    _facedCameraChanges = eye.ChangeCount();
    _facedSelfChanges = self.ChangeCount();
    _facedStartRotation = startRotation;
}
