/*
 * Matches each new game event against the areas and hands those not yet shown to the
 * TutorialManager, which flies the camera there.
 */
#include "game/presentation/NewAreaFocus.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/presentation/TutorialManager.h"

void NewAreaFocus::Construct(IGameEventStateBroker* gameEventStateBroker) {
    _gameEventStateBroker = gameEventStateBroker;
    _gameEventStateBroker->AddOnGameEventStateChange(
        ListenerOf(this, [this](GameEventState e) { OnGameEventStateChange(e); }));
}

void NewAreaFocus::OnGameEventStateChange(GameEventState eventState) {
    // Flags already set survive the resize; added entries start as not shown.
    _shown.resize(areas.size(), false);
    for (size_t i = 0; i < areas.size(); ++i) {
        const AreaToShow& area = areas[i];
        if (area.openEvent != eventState || !area.target || _shown[i]) continue;
        auto* tutorial = GetScene().FindObjectOfType<TutorialManager>();
        if (!tutorial) {
            Debug::LogError("NewAreaFocus '{}': no active TutorialManager; the new area is not shown", Name());
            return;
        }
        // Set only once a manager is found, so an area missed for want of one can still show if
        // its event comes again.
        _shown[i] = true;
        tutorial->ShowArea(&area.target->GetTransform(), area.waitTimeOnReached, area.lookOffset);
    }
}
