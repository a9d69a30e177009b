#pragma once
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class JoystickSystem;

class InputSystem;
class World;

// The bot's one hand on the screen: a finger held on the floating joystick and pushed
// in a world direction, lifted to stand still, or a quick tap on a button. It speaks
// only through the input system's finger commands, as a touch screen would. Owned by
// the bot; holds nothing of the scene between frames but where its finger is.
class FingerStick {
public:
    static constexpr int FingerIndex = 7; // apart from the mouse's finger 0 in a window

    // Holds the finger down and pushes the stick so that the player walks along
    // worldDirection (y ignored) under the camera heading of this frame.
    void Steer(World& world, InputSystem& input, const Vector3& worldDirection);
    // Lifts the finger, so the joystick reads exactly zero: the player stands still.
    void Lift(InputSystem& input);
    // Presses at a screen point now and lifts next frame (a button click).
    void Tap(InputSystem& input, const Vector2& screenPoint);
    // Finishes a tap started last frame; true while a tap is still in progress.
    bool FinishTap(InputSystem& input);

    // Whether some spot where a thumb rests is free of UI: none is while a panel covers the screen.
    [[nodiscard]] bool HasFreeSpot(World& world);

    [[nodiscard]] bool IsDown() const { return _down; }
    [[nodiscard]] int Taps() const { return _taps; }

private:
    // A touch-down point on the screen that no UI element covers; pixels.
    [[nodiscard]] Vector2 FreeAnchor(World& world);
    // The first thumb spot free of UI, if any; pixels. Asked again in a frame (the look
    // before steering, then the touch-down), it answers what it found the first time:
    // the bot changes nothing on screen in between.
    [[nodiscard]] std::optional<Vector2> FirstFreeSpot(World& world);
    // Pixels of travel that give full deflection on this joystick.
    [[nodiscard]] float FullDeflectionPixels(World& world);

    bool _down = false;
    bool _tapping = false;
    Vector2 _anchor{0.0f}; // where the steering finger touched down, pixels
    int _taps = 0;
    long _spotFrame = -1;              // the world frame _spot was found in
    std::optional<Vector2> _spot;      // pixels
    const World* _spotWorld = nullptr; // and the world it was found in
    Ref<JoystickSystem> _joystick; // looked up again when its scene is gone
    Ref<GameObject> _camera;       // the object tagged "MainCamera" the mover steers by
};
