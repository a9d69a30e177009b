/*
 * Mirrors the broker's state and remembers the one before it.
 */
#include "game/core/GameSystem.h"

void GameSystem::Construct(IGameStateBroker* gameStateBroker) {
    _gameStateBroker = gameStateBroker;
    _gameStateBroker->AddOnGameStateChange(ListenerOf(this, [this](GameState s) { OnGameStateChanged(s); }));
}

void GameSystem::OnGameStateChanged(GameState gameState) {
    currentGameState = gameState;
    // Must be copied before the next line overwrites _currentState.
    _prevState = _currentState;
    _currentState = _gameStateBroker->GetGameState();
}
