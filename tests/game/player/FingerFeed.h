#pragma once
#include "engine/core/Math.h"

class World;

// Scripted fingers through the world's InputSystem. Apart from the tests that use it
// because the input's multicast and the brokers' multicast share a name.
void AddUiAndInput(World& world);
void PressFinger(World& world, int finger, const Vector2& screenPosition);
void MoveFinger(World& world, int finger, const Vector2& screenPosition);
void ReleaseFinger(World& world, int finger);
