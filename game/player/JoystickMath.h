#pragma once
#include "engine/core/Math.h"
#include "game/player/JoyStickDirection.h"

// What one finger position means for the joystick.
struct JoystickReading {
    Vector2 input{0.0f};          // x right, y up on the screen; length at most 1
    Vector2 handlePosition{0.0f}; // canvas units from the background's centre
    float normalizedInput = 0.0f; // length of input, 0..1
};

// Turns the finger's travel since touch-down into joystick input. The travel arrives in
// screen pixels and is divided by the canvas scale factor first, so that it is compared
// with the background's radius in the same canvas units: the handle then stays on the
// background and full deflection comes at its edge on every screen density.
// backgroundWidth: canvas units; the radius is half of it on both axes.
// handleLimit: how far the handle travels, in background radii (0..2).
JoystickReading ReadJoystick(const Vector2& travelPixels, float canvasScaleFactor, float backgroundWidth,
                             float handleLimit, JoyStickDirection direction);
