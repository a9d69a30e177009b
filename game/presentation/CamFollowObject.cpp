#include "game/presentation/CamFollowObject.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameTime.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/player/Tags.h"

namespace {
Transform* TransformOf(const Ref<GameObject>& object) {
    GameObject* o = object.Get();
    return o ? &o->GetTransform() : nullptr;
}
} // namespace

void CamFollowObject::Describe(FieldList<CamFollowObject>& f) {
    f.Field("smoothSpeed", &CamFollowObject::smoothSpeed).Field("updateType", &CamFollowObject::updateType);
}

void CamFollowObject::Start() {
    offset = GetTransform().Position();
    GameObject* player = GetScene().FindWithTag(Tags::PLAYER);
    if (!player)
        Debug::LogError("CamFollowObject '{}': no active object tagged \"{}\" in the scene; the rig stays where it is "
                        "until it is given a target",
                        Name(), Tags::PLAYER);
    _playerTransform = player;
    _targetTransform = player;
}

Transform* CamFollowObject::TargetTransform() const { return TransformOf(_targetTransform); }
Transform* CamFollowObject::PlayerTransform() const { return TransformOf(_playerTransform); }

void CamFollowObject::SetTargetTransform(Transform* target, std::function<void()> onComplete) {
    _targetTransform = target ? &target->GetGameObject() : nullptr;
    if (!onComplete) return;
    StartRoutine(ReachedTargetRoutine(std::move(onComplete)));
}

void CamFollowObject::SetRotationY(float value) {
    _yawTween.Kill(); // one writer of the rig's rotation at a time
    _yawTween = Tween::LocalRotate(GetTransform(), Vector3(0.0f, value, 0.0f), YawSeconds);
}

void CamFollowObject::UpdateTransform(UpdateType kind) {
    if (kind != updateType) return;
    const Transform* target = TargetTransform();
    if (!target) return;
    Transform& rig = GetTransform();
    const Vector3 goal = Goal(*target);
    // A long step (or a sharp speed) lands exactly on the goal instead of overshooting.
    const float t = std::clamp(Time().deltaTime * smoothSpeed, 0.0f, 1.0f);
    // The follow glides from where it would be without the nudge, so a nudge leaves no drift.
    const Vector3 current = rig.Position() - _nudgeApplied;
    _nudgeApplied = NudgeOffset();
    rig.SetPosition((t >= 1.0f ? goal : current + (goal - current) * t) + _nudgeApplied);
}

void CamFollowObject::Nudge() {
    _nudgeStart = Time().time;
    ++_nudges;
}

Vector3 CamFollowObject::NudgeOffset() const {
    if (_nudgeStart < 0.0) return Vector3(0.0f);
    const float age = static_cast<float>(Time().time - _nudgeStart);
    if (age >= NudgeSeconds) return Vector3(0.0f);
    // Two and a half swings, dying away: down first, as if the floor took the weight.
    constexpr float kSwings = 2.5f;
    const float fade = 1.0f - age / NudgeSeconds;
    return Vector3(0.0f, -NudgeDepth * std::sin(2.0f * Math::Pi * kSwings * age / NudgeSeconds) * fade, 0.0f);
}

bool CamFollowObject::IsOnGoal() const {
    const Transform* target = TargetTransform();
    if (!target) return false;
    // Measured without a nudge under way: the bump is not a move of the rig.
    return glm::distance(GetTransform().Position() - _nudgeApplied, Goal(*target)) <= ReachedDistance;
}

Vector3 CamFollowObject::Goal(const Transform& target) const {
    if (_lookOffset == Vector3(0.0f)) return target.Position() + offset;
    return target.Position() + offset + GetTransform().Rotation() * _lookOffset;
}

Routine CamFollowObject::ReachedTargetRoutine(std::function<void()> onReached) {
    while (!IsOnGoal()) co_await NextFrame{};
    onReached();
}
