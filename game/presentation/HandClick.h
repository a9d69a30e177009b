#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/FieldReader.h"

class Animator;
class Canvas;

// A hand pointer on a UI canvas: follows the primary finger (or the mouse) and presses
// while it is held. Hidden when it wakes; something in the scene shows it. Owned by its
// GameObject; it only uses its canvas and animator.
class HandClick : public Component {
public:
    bool isOn = true;
    Vector3 offset{0.0f};         // pixels added to the finger's screen position; z unused
    Canvas* myCanvas = nullptr;   // nearest canvas above, found when it wakes
    Animator* animator = nullptr; // its own, found when it wakes

    static constexpr const char* CLICK = "Click"; // the animator bool of the press

    static void Describe(FieldList<HandClick>& f);

    void Awake() override;
    void Update() override;
    void LateUpdate() override;

private:
    static constexpr int PrimaryFinger = 0; // the first touch, or the mouse
    Vector2 _pointer{0.0f};                 // pixels; where the primary finger was last seen
};
