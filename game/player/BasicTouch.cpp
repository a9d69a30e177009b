/*
 * The subscription's lifetime is the listening state: OnEnable creates it with empty handlers, and
 * OnDisable destroys it, which unsubscribes them.
 */
#include "game/player/BasicTouch.h"

#include "game/player/FingerSubscription.h"

BasicTouch::BasicTouch() = default;
BasicTouch::~BasicTouch() = default;

void BasicTouch::OnEnable() {
    auto ignore = [](const Finger&) {};
    _fingers = FingerSubscription::Subscribe(GetWorld(), "BasicTouch on '" + Name() + "'", ignore, ignore, ignore);
}

void BasicTouch::OnDisable() { _fingers.reset(); }
