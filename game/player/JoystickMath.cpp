#include "game/player/JoystickMath.h"

#include <algorithm>

namespace {
// Below this travel the direction is undefined; the input stays zero.
constexpr float MinTravel = 0.00001f; // canvas units
} // namespace

JoystickReading ReadJoystick(const Vector2& travelPixels, float canvasScaleFactor, float backgroundWidth,
                             float handleLimit, JoyStickDirection direction) {
    // A canvas reports a positive scale factor; anything else would turn the travel into
    // infinities, so it reads as an unscaled canvas.
    const float scale = canvasScaleFactor > 0.0f ? canvasScaleFactor : 1.0f;
    const Vector2 d = travelPixels / scale;
    const float radius = backgroundWidth * 0.5f;
    const float length = glm::length(d);

    JoystickReading reading;
    if (length > radius)
        reading.input = length > MinTravel ? d / length : Vector2(0.0f);
    else if (radius > 0.0f)
        reading.input = d / radius;

    if (direction == JoyStickDirection::Vertical) reading.input.x = 0.0f;
    if (direction == JoyStickDirection::Horizontal) reading.input.y = 0.0f;

    reading.handlePosition = handleLimit * reading.input * radius;
    reading.normalizedInput = std::min(glm::length(reading.input), 1.0f);
    return reading;
}
