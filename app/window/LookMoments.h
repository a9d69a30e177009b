#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"

class World;

// Moments of play the look book shows, told by what the scene holds rather than by the
// clock, so that a change of the game's pace moves the picture with the moment. Each one
// asks that its subject stands in the middle of the screen (clear of the HUD at the top
// and the banner at the bottom) as the live camera sees it, and holds for a short while,
// so the picture is not taken on the frame it begins. Reads the world; owns nothing.
class LookMoments {
public:
    // The names `clinic screenshot --moment` takes, each with what it waits for.
    struct Kind {
        const char* name;
        const char* waitsFor;
        float holdSeconds; // how long it must have held before the picture
    };
    [[nodiscard]] static const std::vector<Kind>& Kinds();
    [[nodiscard]] static const Kind* Find(const std::string& name);

    // Whether `kind` shows now on a screen of `screen` pixels (width, height).
    [[nodiscard]] static bool Shows(World& world, const Kind& kind, const Vector2& screen);

    // Whether a world point lies in the screen's middle: inside the side margins, under the
    // HUD's top quarter and over the bottom fifth (the banner and the joystick's reach).
    [[nodiscard]] static bool InMiddle(World& world, const Vector3& point, const Vector2& screen);
};

// Follows one moment frame by frame: the time it has held so far.
class MomentClock {
public:
    explicit MomentClock(const LookMoments::Kind& kind) : _kind(kind) {}
    // After each frame of `frameSeconds`: true once the moment has held for its hold time.
    bool Step(World& world, const Vector2& screen, float frameSeconds);

private:
    const LookMoments::Kind& _kind;
    float _held = 0.0f; // seconds the moment has shown without a break
};
