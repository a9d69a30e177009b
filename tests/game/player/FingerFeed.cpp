/*
 * Feeds scripted touches to the InputSystem, which it fetches from the world on each call, so
 * AddUiAndInput must have run on that world before a finger is pressed, moved or released.
 */
#include "FingerFeed.h"

#include <memory>

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/UiSystem.h"

void AddUiAndInput(World& world) {
    world.AddSystem(std::make_unique<UiSystem>(world));
    world.AddSystem(std::make_unique<InputSystem>());
}
void PressFinger(World& world, int finger, const Vector2& at) {
    world.GetSystem<InputSystem>()->PressFinger(finger, at);
}
void MoveFinger(World& world, int finger, const Vector2& at) { world.GetSystem<InputSystem>()->MoveFinger(finger, at); }
void ReleaseFinger(World& world, int finger) { world.GetSystem<InputSystem>()->ReleaseFinger(finger); }
