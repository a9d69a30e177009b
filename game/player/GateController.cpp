#include "game/player/GateController.h"

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/player/Tags.h"

void GateController::Describe(FieldList<GateController>& f) { f.Field("_animator", &GateController::_animator); }

void GateController::OnTriggerEnter(Collider& other) { SetOpen(other, true); }
void GateController::OnTriggerExit(Collider& other) { SetOpen(other, false); }

void GateController::SetOpen(Collider& other, bool open) {
    if (!other.CompareTag(Tags::PLAYER) && !other.CompareTag(Tags::CUSTOMER)) return;
    if (!_animator) {
        Debug::LogError("GateController on '" + Name() + "': _animator is not set");
        return;
    }
    _animator->SetBool(IsOpen, open);
}
