#pragma once
#include "game/core/IGameEventStateBroker.h"

// Announces progress events for the main scene. Made and owned by the container,
// exposed only as IGameEventStateBroker.
class GameEventStateBroker : public IGameEventStateBroker {
public:
    [[nodiscard]] GameEventState GetGameEventState() const override { return _gameEventState; }
    void SetGameEventState(GameEventState gameEventState) override {
        _gameEventState = gameEventState;
        OnGameEventStateChange.Raise(gameEventState);
    }
    ListenerId AddOnGameEventStateChange(std::function<void(GameEventState)> listener) override {
        return OnGameEventStateChange.Add(std::move(listener));
    }
    void RemoveOnGameEventStateChange(ListenerId id) override { OnGameEventStateChange.Remove(id); }

private:
    GameEventState _gameEventState = GameEventState::StartGame;
    Multicast<GameEventState> OnGameEventStateChange;
};
