#include "game/core/GameStateBroker.h"

void GameStateBroker::SetGameState(GameState gameState) {
    // Equal requests are ignored, so cameras and canvases are not reset.
    if (gameState == _gameState) return;
    _gameState = gameState;
    OnGameStateChange.Raise(gameState);
}
