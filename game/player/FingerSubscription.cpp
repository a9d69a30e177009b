/*
 * Ties three input handlers to one object's lifetime: the constructor keeps a token from each
 * event, and the destructor hands each token back to the event it came from. Subscribe copes with
 * a world that lacks an InputSystem; the constructor needs an existing one.
 */
#include "game/player/FingerSubscription.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"

std::unique_ptr<FingerSubscription> FingerSubscription::Subscribe(World& world, const std::string& who, Handler down,
                                                                  Handler update, Handler up) {
    InputSystem* input = world.GetSystem<InputSystem>();
    if (!input) {
        Debug::LogWarning("{}: the world has no InputSystem; no finger reaches it", who);
        return nullptr;
    }
    return std::make_unique<FingerSubscription>(*input, std::move(down), std::move(update), std::move(up));
}

FingerSubscription::FingerSubscription(InputSystem& input, Handler down, Handler update, Handler up) : _input(input) {
    _downToken = _input.OnFingerDown().Subscribe(std::move(down));
    _updateToken = _input.OnFingerUpdate().Subscribe(std::move(update));
    _upToken = _input.OnFingerUp().Subscribe(std::move(up));
}

FingerSubscription::~FingerSubscription() {
    // _input is a plain reference, so the InputSystem must still exist when this runs.
    _input.OnFingerDown().Unsubscribe(_downToken);
    _input.OnFingerUpdate().Unsubscribe(_updateToken);
    _input.OnFingerUp().Unsubscribe(_upToken);
}
