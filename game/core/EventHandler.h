#pragma once
#include <functional>

#include "game/core/Multicast.h"

// A spare channel registered with the container; no component uses it yet.
class EventHandler {
public:
    using HealthChanged = std::function<void(float amount)>;

    ListenerId AddHealthChanged(HealthChanged listener) { return event_HealthChanged.Add(std::move(listener)); }
    void RemoveHealthChanged(ListenerId id) { event_HealthChanged.Remove(id); }
    void Invoke_HealthChanged(float amount) { event_HealthChanged.Raise(amount); }

private:
    Multicast<float> event_HealthChanged;
};
