#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/core/IGameStateBroker.h"

// On the player: turns passing through the doorway volumes of the two room wings into
// game states. The wings lie along world x (left wing at smaller x), so only x is
// compared: leaving a doorway further into the wing than where it was entered means the
// player is in the wing, anything else means back in the hall. The broker is injected
// and not owned.
class PlayerRoomTrigger : public Component {
public:
    void Inject(IObjectResolver& resolver) override;
    void Construct(IGameStateBroker* gameStateBroker) { _gameStateBroker = gameStateBroker; }

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    [[nodiscard]] bool IsEntered() const { return _isEntered; }

private:
    IGameStateBroker* _gameStateBroker = nullptr;
    Vector3 _lastEnteredPosition{0.0f}; // world, where the player last entered a doorway
    bool _isEntered = false;            // between entering a doorway and leaving one; shared by both kinds
};
