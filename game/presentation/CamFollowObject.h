#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/FieldReader.h"
#include "engine/tween/Tween.h"
#include "game/presentation/UpdateType.h"
#include "game/progression/ICamFollowObject.h"

// The camera rig: glides after a target (normally the player) at a fixed offset, and
// tells whoever pointed it elsewhere when it has arrived. Registered in the container
// as itself; the camera manager, the tutorial and the room upgrades use it. Owned by
// its GameObject; it only watches its targets.
class CamFollowObject : public Component, public ICamFollowObject {
public:
    float smoothSpeed = 0.125f; // follow sharpness per second; the camera manager sets it per state
    UpdateType updateType = UpdateType::Update;
    Vector3 offset{0.0f}; // world units added to the target; the rig's own start position

    static void Describe(FieldList<CamFollowObject>& f);

    void Start() override;
    void FixedUpdate() override { UpdateTransform(UpdateType::FixedUpdate); }
    void Update() override { UpdateTransform(UpdateType::Update); }
    void LateUpdate() override { UpdateTransform(UpdateType::LateUpdate); }

    // Follows `target` from now on. `onComplete`, if given, runs once when the rig is
    // within ReachedDistance of the goal (target + offset, read afresh every frame, so a
    // later target takes over the wait); at once, before this returns, if it is already there.
    void SetTargetTransform(Transform* target, std::function<void()> onComplete = {}) override;
    // Follows the player again.
    void SetPlayerTransform() override { SetTargetTransform(PlayerTransform()); }
    void SetSmoothSpeed(float speed) { smoothSpeed = speed; }
    // Turns the rig to yaw `value` (degrees) the shortest way over YawSeconds.
    void SetRotationY(float value);
    // A short dip and bounce of the view (a zone opening), over NudgeSeconds, on top of the
    // follow; a nudge under way starts again.
    void Nudge();
    [[nodiscard]] int NudgeCount() const { return _nudges; }
    // World metres the nudge moves the rig now; zero when none is under way.
    [[nodiscard]] Vector3 NudgeOffset() const;
    // Moves the goal this far, in the rig's own axes, for a wide look (a newly opened wing
    // seen whole); zero follows at the usual distance.
    void SetLookOffset(const Vector3& rigAxes) { _lookOffset = rigAxes; }
    [[nodiscard]] const Vector3& LookOffset() const { return _lookOffset; }

    [[nodiscard]] Transform* TargetTransform() const; // null when the target is gone
    [[nodiscard]] Transform* PlayerTransform() const; // the object tagged "Player", found at Start

    static constexpr float ReachedDistance = 0.25f; // world units from the goal that count as arrived
    static constexpr float YawSeconds = 0.35f;      // duration of a turn of the rig
    static constexpr float NudgeSeconds = 0.45f;    // a felt bump, over before the eye looks for its cause
    static constexpr float NudgeDepth = 0.3f;       // world units of the first dip

private:
    void UpdateTransform(UpdateType kind);
    Routine ReachedTargetRoutine(std::function<void()> onReached);
    [[nodiscard]] bool IsOnGoal() const;
    [[nodiscard]] Vector3 Goal(const Transform& target) const;

    Ref<GameObject> _targetTransform;
    Ref<GameObject> _playerTransform;
    Tween _yawTween;
    double _nudgeStart = -1.0;     // game seconds of the latest nudge; -1 before the first
    Vector3 _nudgeApplied{0.0f};   // what the last update added to the rig's position
    int _nudges = 0;
    Vector3 _lookOffset{0.0f}; // rig axes; see SetLookOffset
};
