#pragma once
#include <cstdint>
#include <limits>
#include <optional>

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

    // The turn about the vertical that points +z at the horizontal part of `toCamera`, the
    // yaw of Math::LookRotation(toCamera) to within float rounding; nullopt where that yaw is
    // no turn about the vertical alone (no direction, or the camera nearly straight above or below).
    [[nodiscard]] static std::optional<Quaternion> YawToward(const Vector3& toCamera);
    // The facing by way of the full look rotation and its Euler angles: the steep cone's answer.
    [[nodiscard]] static Quaternion FullTurnToward(const Vector3& toCamera, const Vector3& startRotation);

private:
    Ref<Camera> _mainCamera; // the live camera of the last frame
    // What the last turn was worked out from: the facing depends only on where this sign
    // and that camera stand (Transform::ChangeCount: the camera's own or inherited, the sign's
    // own and its parent's, own or inherited) and on startRotation, so while none of them
    // changes the turn would come out the same and is skipped.
    Ref<Camera> _facedCamera;
    std::uint64_t _facedCameraChanges = 0;
    const Transform* _facedStand = nullptr; // the sign's parent then; null for a sign at the root
    std::uint64_t _facedStandChanges = 0;
    std::uint64_t _facedSelfChanges = 0;
    Vector3 _facedStartRotation{0.0f};
    // Where the sign stands in the world and its stand's inverse world turn, worked out for
    // _standingLocal under the stand of the last turn (valid once _standKept).
    bool _standKept = false;
    Vector3 _standingLocal{0.0f};
    Vector3 _standingAt{0.0f};
    Quaternion _standInverse = Math::Identity();
    // Math::Euler(startRotation.x, 0, startRotation.z), kept for the startRotation it was made from.
    Quaternion _pitchRoll = Math::Identity();
    Vector3 _pitchRollOf{std::numeric_limits<float>::quiet_NaN()};
};
