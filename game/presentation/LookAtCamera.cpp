#include "game/presentation/LookAtCamera.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/presentation/MainCamera.h"

void LookAtCamera::Start() {
    _mainCamera = FindMainCamera(GetScene());
    if (!_mainCamera) Debug::LogError("Main camera not found in the scene!");
}

void LookAtCamera::Update() {
    GameObject* camera = _mainCamera.Get();
    if (!camera) return;
    Transform& self = GetTransform();
    const Quaternion look = Math::LookRotation(camera->GetTransform().Position() - self.Position());
    const float yaw = Math::EulerAngles(look).y; // degrees, 0..360
    self.SetEulerAngles(Vector3(startRotation.x, yaw, startRotation.z));
}
