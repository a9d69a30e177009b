#pragma once
#include <functional>

#include "game/core/GameEventState.h"
#include "game/core/Multicast.h"

// The progress-event channel. Every raise calls the listeners, also for a repeat of
// the last event, in subscription order, after the value is stored.
class IGameEventStateBroker {
public:
    virtual ~IGameEventStateBroker() = default;

    [[nodiscard]] virtual GameEventState GetGameEventState() const = 0; // the last raised event
    virtual void SetGameEventState(GameEventState gameEventState) = 0;
    virtual ListenerId AddOnGameEventStateChange(std::function<void(GameEventState)> listener) = 0;
    virtual void RemoveOnGameEventStateChange(ListenerId id) = 0;
};
