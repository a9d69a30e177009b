/*
 * Turns trigger contacts into the animator's bool, then swings two leaves toward whatever that
 * bool says. The trigger callbacks only write the bool; Update reads it back, moves _openness
 * toward it and poses the hinges, so the bool is the one record of whether the gate should be
 * open.
 */
#include "game/player/GateController.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/core/GameTime.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/player/Tags.h"

void GateController::Describe(FieldList<GateController>& f) {
    f.Field("_animator", &GateController::_animator)
        .Field("leftHinge", &GateController::leftHinge)
        .Field("rightHinge", &GateController::rightHinge)
        .Field("swingSeconds", &GateController::swingSeconds);
}

void GateController::OnTriggerEnter(Collider& other) { SetOpen(other, true); }
void GateController::OnTriggerExit(Collider& other) { SetOpen(other, false); }

void GateController::SetOpen(Collider& other, bool open) {
    if (!other.CompareTag(Tags::PLAYER) && !other.CompareTag(Tags::CUSTOMER)) return;
    if (!_animator) {
        Debug::LogError("GateController on '{}': _animator is not set", Name());
        return;
    }
    _animator->SetBool(IsOpen, open);
}

void GateController::Update() {
    const float target = _animator && _animator->GetBool(IsOpen) ? 1.0f : 0.0f;
    // A swingSeconds of zero or less gives a step of 1: the leaves snap over in one update, with
    // no division by zero.
    const float step = swingSeconds > 0.0f ? Time().deltaTime / swingSeconds : 1.0f;
    _openness = target > _openness ? std::min(target, _openness + step) : std::max(target, _openness - step);
    // Eased, so a leaf slows into its stop instead of hitting it.
    // A gate at rest, its leaves where it put them: the same two turns again would change nothing.
    if (_openness == _shownOpenness && (!leftHinge || leftHinge->LocalRotation() == _leftShown) &&
        (!rightHinge || rightHinge->LocalRotation() == _rightShown))
        return;
    // Openness 0.25 gives 0.0625 * 2.5 = 0.156, about 15 of the 95 degrees.
    const float eased = _openness * _openness * (3.0f - 2.0f * _openness);
    if (leftHinge) {
        leftHinge->SetLocalEulerAngles({0.0f, -OpenAngle * eased, 0.0f});
        _leftShown = leftHinge->LocalRotation();
    }
    if (rightHinge) {
        rightHinge->SetLocalEulerAngles({0.0f, OpenAngle * eased, 0.0f});
        _rightShown = rightHinge->LocalRotation();
    }
    // Until this is first assigned it is NaN, which equals nothing, so the first Update gets past
    // the early return.
    _shownOpenness = _openness;
}
