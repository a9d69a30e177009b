/*
 * Passes progress events to the broker, queueing those that arrive before Start.
 */
#include "game/core/GameEventController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

void GameEventController::Start() {
    std::vector<GameEventState> held = std::move(_heldEvents);
    // A moved-from vector is valid but its contents are unspecified, so clear makes it surely
    // empty before any event is triggered.
    _heldEvents.clear();
    for (GameEventState e : held) TriggerGameEvent(e);
}

void GameEventController::TriggerGameEvent(GameEventState gameEventState) {
    if (!HasStarted()) {
        _heldEvents.push_back(gameEventState);
        return;
    }
    if (!_gameEventStateBroker) {
        Debug::LogError("GameEventController on '{}' was never injected; put it on or below an object with an Injector",
                        GetGameObject().Name());
        return;
    }
    _gameEventStateBroker->SetGameEventState(gameEventState);
}
