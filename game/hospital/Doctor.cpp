/*
 * Fires triggers on an animator that Awake finds once, before Start plays the idle pose.
 */
#include "game/hospital/Doctor.h"

#include "engine/animation/Animator.h"

void Doctor::Awake() { _animator = GetComponentInChildren<Animator>(true); }

void Doctor::Start() {
    if (!idleAnim.empty()) PlayAnimation(idleAnim);
}

void Doctor::PlayAnimation(const std::string& triggerName) {
    // Without an animator, signals are still accepted but change nothing.
    if (_animator) _animator->SetTrigger(triggerName);
}

bool Doctor::OnSignal(const std::string& method, const std::string& argument) {
    if (method != "PlayAnimation") return false;
    PlayAnimation(argument);
    return true;
}
