#pragma once
#include <functional>

#include "game/core/GameState.h"
#include "game/core/Multicast.h"

// The game-state channel every component receives. A request for the current state
// changes nothing and calls no listener; listeners run synchronously inside the
// setter, in subscription order, after the new state is stored.
class IGameStateBroker {
public:
    virtual ~IGameStateBroker() = default;

    [[nodiscard]] virtual GameState GetGameState() const = 0;
    virtual void SetGameRunning() = 0;
    virtual void SetGameRightRoom() = 0;
    virtual void SetGameLeftRoom() = 0;
    virtual void SetGameFocusRoom() = 0;
    virtual void SetGameFocusTutorial() = 0;
    virtual void SetGameFocusUI() = 0;
    // No replay: a new listener hears the next change, not the current state.
    virtual ListenerId AddOnGameStateChange(std::function<void(GameState)> listener) = 0;
    virtual void RemoveOnGameStateChange(ListenerId id) = 0;
};
