/*
 * Keeps a copy of the latest progress event by listening to the broker, so CurrentState can be
 * read without asking it.
 */
#pragma once
#include "engine/core/Component.h"
#include "engine/di/IObjectResolver.h"
#include "game/core/IGameEventStateBroker.h"

// Scene mirror of the last progress event. Registered in the scene; uses the broker.
class GameEventSystem : public Component {
public:
    void Inject(IObjectResolver& resolver) override { resolver.Invoke(this, &GameEventSystem::Construct); }
    [[nodiscard]] GameEventState CurrentState() const { return _currentState; }

private:
    void Construct(IGameEventStateBroker* gameEventStateBroker) {
        _gameEventStateBroker = gameEventStateBroker;
        // Subscribing here, during injection, means events raised from Start onward find this
        // listener in place.
        _gameEventStateBroker->AddOnGameEventStateChange(
            ListenerOf(this, [this](GameEventState e) { _currentState = e; }));
    }

    // Same initial value as the broker's own field.
    GameEventState _currentState = GameEventState::StartGame;
    IGameEventStateBroker* _gameEventStateBroker = nullptr;
};
