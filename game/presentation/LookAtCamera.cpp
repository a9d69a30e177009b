#include "game/presentation/LookAtCamera.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/visual/Camera.h"

namespace {
// Steeper than this the camera stands (nearly) straight above or below the sign, where the
// horizontal direction means little: there the turn is the full look rotation's, as always.
// The same cone in which Math::LookRotation swaps its up axis.
constexpr float kSteepSine = 0.9999f;
} // namespace

std::optional<Quaternion> LookAtCamera::YawToward(const Vector3& toCamera) {
    // The length's tests on its square: no root for the many signs turned every frame.
    const float lengthSquared = glm::dot(toCamera, toCamera);
    if (lengthSquared < 1e-12f || toCamera.y * toCamera.y > kSteepSine * kSteepSine * lengthSquared) return std::nullopt;
    // The half-angle turn taking +z to (x, 0, z) of length h is proportional to (h + z, x) in
    // its (w, y) parts; behind the sign (z < 0) that pair loses its digits, so the equal
    // (x, h - z) is used there. No angle is worked out, so there is no trig.
    const float x = toCamera.x;
    const float z = toCamera.z;
    const float h = std::sqrt(x * x + z * z);
    float w = z >= 0.0f ? h + z : x;
    float y = z >= 0.0f ? x : h - z;
    // Math::Euler's turns for 0..360 degrees never have a negative y part; keep to that.
    if (y < 0.0f) {
        w = -w;
        y = -y;
    }
    const float norm = std::sqrt(w * w + y * y);
    return Quaternion(w / norm, 0.0f, y / norm, 0.0f);
}

Quaternion LookAtCamera::FullTurnToward(const Vector3& toCamera, const Vector3& startRotation) {
    const float yaw = Math::EulerAngles(Math::LookRotation(toCamera)).y; // degrees, 0..360
    return Math::Euler(Vector3(startRotation.x, yaw, startRotation.z));
}

void LookAtCamera::Start() {
    _mainCamera = Camera::Main(GetScene());
    if (!_mainCamera) Debug::LogError("Main camera not found in the scene!");
}

void LookAtCamera::Update() {
    if (!_mainCamera) return;
    // The drawn camera changes with the game state; face the live one. The kept reference is
    // made again only when the live camera is another: a copy of it is two atomic counts.
    Camera* live = Camera::Main(GetScene());
    if (live && live != _mainCamera.Get()) _mainCamera = live;
    const Camera* camera = _mainCamera.Get();
    if (!camera) return;
    Transform& self = GetTransform();
    const Transform& eye = camera->GetTransform();
    const Transform* stand = self.Parent();
    const bool standStill = _facedStand == stand && (!stand || stand->ChangeCount() == _facedStandChanges);
    if (_facedCamera.Get() == camera && standStill && eye.ChangeCount() == _facedCameraChanges &&
        self.ChangeCount() == _facedSelfChanges && startRotation == _facedStartRotation)
        return; // nothing it is worked out from has moved: the same turn again
    // Where the sign stands, from its stand's placement and its own position: its own turn
    // never moves it, so its world placement, stale after every turn, is not worked out
    // again only to be read here. Kept, with the stand's inverse turn, while the stand and
    // the sign's position stay: most frames only the camera moved.
    if (!standStill || !_standKept || self.LocalPosition() != _standingLocal) {
        _standingAt = stand ? Vector3(stand->LocalToWorldMatrix() * glm::vec4(self.LocalPosition(), 1.0f))
                            : self.LocalPosition();
        _standInverse = stand ? glm::inverse(stand->Rotation()) : Math::Identity();
        _standingLocal = self.LocalPosition();
        _standKept = true;
    }
    const Vector3 toCamera = eye.Position() - _standingAt;
    Quaternion facing;
    if (const std::optional<Quaternion> yaw = YawToward(toCamera)) {
        // Math::Euler is yaw * pitch * roll; the pitch and roll part changes only with startRotation.
        if (startRotation != _pitchRollOf) {
            _pitchRoll = Math::Euler(Vector3(startRotation.x, 0.0f, startRotation.z));
            _pitchRollOf = startRotation;
        }
        facing = *yaw * _pitchRoll;
    } else {
        facing = FullTurnToward(toCamera, startRotation);
    }
    // Transform::SetRotation with the stand's inverse turn kept.
    self.SetLocalRotation(stand ? _standInverse * facing : facing);
    // The camera's and the stand's counts are taken from placements just read, so that a
    // later move above either is counted. The sign's own count goes up at every change of its
    // own placement (stale or not), and a move above it shows in the stand's count.
    if (_facedCamera.Get() != camera) _facedCamera = _mainCamera;
    _facedCameraChanges = eye.ChangeCount();
    _facedStand = stand;
    _facedStandChanges = stand ? stand->ChangeCount() : 0;
    _facedSelfChanges = self.ChangeCount();
    _facedStartRotation = startRotation;
}
