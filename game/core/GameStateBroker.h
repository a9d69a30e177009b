#pragma once
#include "game/core/IGameStateBroker.h"

// Holds the game state for the main scene. Made and owned by the container, exposed
// only as IGameStateBroker.
class GameStateBroker : public IGameStateBroker {
public:
    [[nodiscard]] GameState GetGameState() const override { return _gameState; }
    void SetGameRunning() override { SetGameState(GameState::Running); }
    void SetGameRightRoom() override { SetGameState(GameState::RightRoom); }
    void SetGameLeftRoom() override { SetGameState(GameState::LeftRoom); }
    void SetGameFocusRoom() override { SetGameState(GameState::FocusRoom); }
    void SetGameFocusTutorial() override { SetGameState(GameState::FocusTutorial); }
    void SetGameFocusUI() override { SetGameState(GameState::FocusUI); }
    ListenerId AddOnGameStateChange(std::function<void(GameState)> listener) override {
        return OnGameStateChange.Add(std::move(listener));
    }
    void RemoveOnGameStateChange(ListenerId id) override { OnGameStateChange.Remove(id); }

    // Back to WaitingToStart (notifying) unless already there. No component calls it.
    void Start() { SetGameState(GameState::WaitingToStart); }

private:
    void SetGameState(GameState gameState);

    GameState _gameState = GameState::WaitingToStart;
    Multicast<GameState> OnGameStateChange;
};
