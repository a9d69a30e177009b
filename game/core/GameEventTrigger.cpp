/*
 * Forwards an object's event to a controller above it whenever the object is enabled.
 */
#include "game/core/GameEventTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/core/GameEventController.h"

void GameEventTrigger::OnEnable() {
    auto* controller = GetComponentInParent<GameEventController>(true);
    if (!controller) {
        Debug::LogError("GameEventTrigger on '{}': no GameEventController on this object or its parents",
                        GetGameObject().Name());
        return;
    }
    // This may run before the controller's Start; the event is then held there.
    controller->TriggerGameEvent(gameEventState);
}
