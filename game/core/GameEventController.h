#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/di/IObjectResolver.h"
#include "game/core/IGameEventStateBroker.h"

// Raises the events of the GameEventTrigger components on its object and below.
// Injected through an Injector marker; uses the broker.
class GameEventController : public Component {
public:
    void Inject(IObjectResolver& resolver) override { resolver.Invoke(this, &GameEventController::Construct); }
    void Start() override;

    // Triggers on objects that are active when the scene loads fire before the container
    // is built; their events are held and raised, in order, at this controller's Start,
    // when every listener has subscribed.
    void TriggerGameEvent(GameEventState gameEventState);

private:
    void Construct(IGameEventStateBroker* gameEventStateBroker) { _gameEventStateBroker = gameEventStateBroker; }

    IGameEventStateBroker* _gameEventStateBroker = nullptr;
    std::vector<GameEventState> _heldEvents; // asked for before Start
};
