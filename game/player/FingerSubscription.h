#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/input/Finger.h"

class World;
class InputSystem;

// Keeps three finger handlers subscribed to the world's InputSystem while it lives.
// Its own file because the input's multicast and the brokers' multicast share a name and
// cannot meet in one translation unit. Owned by the component that subscribes.
class FingerSubscription {
public:
    using Handler = std::function<void(const Finger&)>;

    // Null (after a warning naming `who`) when the world has no InputSystem.
    static std::unique_ptr<FingerSubscription> Subscribe(World& world, const std::string& who, Handler down,
                                                         Handler update, Handler up);
    FingerSubscription(InputSystem& input, Handler down, Handler update, Handler up);
    ~FingerSubscription();
    FingerSubscription(const FingerSubscription&) = delete;
    FingerSubscription& operator=(const FingerSubscription&) = delete;

private:
    InputSystem& _input; // the world's; outlives every scene component
    int _downToken = 0;
    int _updateToken = 0;
    int _upToken = 0;
};
