#pragma once
#include "engine/core/Component.h"
#include "engine/di/IObjectResolver.h"
#include "game/core/IGameStateBroker.h"
#include "game/core/IGameSystem.h"

// Scene mirror of the game state, and the forwarder of state requests from controls.
// Registered in the scene, exposed only as IGameSystem. Uses the broker.
class GameSystem : public Component, public IGameSystem {
public:
    void Inject(IObjectResolver& resolver) override { resolver.Invoke(this, &GameSystem::Construct); }

    [[nodiscard]] GameState CurrentState() const { return _currentState; }
    [[nodiscard]] GameState PrevState() const { return _prevState; } // the current state before the last change

    void SetGameRightRoom() override { _gameStateBroker->SetGameRightRoom(); }
    void SetGameLeftRoom() override { _gameStateBroker->SetGameLeftRoom(); }
    void SetGameRunning() override { _gameStateBroker->SetGameRunning(); }
    void SetGameFocusRoom() override { _gameStateBroker->SetGameFocusRoom(); }
    void SetGameFocusTutorial() override { _gameStateBroker->SetGameFocusTutorial(); }
    void SetGameFocusUI() override { _gameStateBroker->SetGameFocusUI(); }

    GameState currentGameState = GameState::WaitingToStart; // carried by the last notification

private:
    void Construct(IGameStateBroker* gameStateBroker);
    void OnGameStateChanged(GameState gameState);

    GameState _currentState = GameState::WaitingToStart;
    GameState _prevState = GameState::WaitingToStart;
    IGameStateBroker* _gameStateBroker = nullptr;
};
