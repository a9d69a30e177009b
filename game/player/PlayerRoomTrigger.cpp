/*
 * Entering a doorway volume stores the player's position, and leaving one compares the current x
 * with it to pick the game state. The entry flag pairs the two callbacks: an exit with no entry
 * before it changes nothing.
 */
#include "game/player/PlayerRoomTrigger.h"

#include "engine/core/Log.h"
#include "engine/di/IObjectResolver.h"
#include "engine/physics/Collider.h"
#include "game/player/Tags.h"

void PlayerRoomTrigger::Inject(IObjectResolver& resolver) { resolver.Invoke(this, &PlayerRoomTrigger::Construct); }

void PlayerRoomTrigger::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag(Tags::RIGHTROOM) && !other.CompareTag(Tags::LEFTROOM)) return;
    _isEntered = true;
    _lastEnteredPosition = GetTransform().Position();
}

void PlayerRoomTrigger::OnTriggerExit(Collider& other) {
    const bool left = other.CompareTag(Tags::LEFTROOM);
    const bool right = other.CompareTag(Tags::RIGHTROOM);
    if (!(left || right) || !_isEntered) return;
    if (!_gameStateBroker) {
        Debug::LogError("PlayerRoomTrigger on '{}': not injected, cannot change the game state", Name());
        return;
    }
    const float x = GetTransform().Position().x;
    _isEntered = false;
    if (left) {
        // Entered at x = -4 and left at -6, the player went into the left wing; left at -3, or at
        // exactly -4, the game is running again.
        if (_lastEnteredPosition.x > x)
            _gameStateBroker->SetGameLeftRoom();
        else
            _gameStateBroker->SetGameRunning();
    } else {
        if (_lastEnteredPosition.x < x)
            _gameStateBroker->SetGameRightRoom();
        else
            _gameStateBroker->SetGameRunning();
    }
}
