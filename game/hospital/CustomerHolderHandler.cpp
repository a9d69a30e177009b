/*
 * Passes a named signal on as an animator trigger to whichever patient is attached at that moment,
 * looked up afresh on each call because patients come and go.
 */
#include "game/hospital/CustomerHolderHandler.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"

void CustomerHolderHandler::PlayCustomerAnimation(const std::string& triggerName) {
    if (GetTransform().ChildCount() == 0) return;
    if (auto* animator = GetTransform().GetChild(0)->GetGameObject().GetComponentInChildren<Animator>(true))
        animator->SetTrigger(triggerName);
}

bool CustomerHolderHandler::OnSignal(const std::string& method, const std::string& argument) {
    if (method != "PlayCustomerAnimation") return false;
    PlayCustomerAnimation(argument);
    return true;
}
