#pragma once
#include <limits>

#include "engine/core/Math.h"
#include "engine/core/Component.h"
#include "engine/data/FieldReader.h"

class Animator;

// On a gate: opens while the player or a patient passes. Bodies are not counted, so
// the first tagged body to leave closes the gate even if another is still inside.
// Its leaves (hinges at the posts, optional) swing open and shut with the animator's
// "isOpen", so the player sees the gate let them through; they only show, nothing bumps
// into them.
class GateController : public Component {
public:
    static constexpr const char* IsOpen = "isOpen"; // bool parameter of the gate's animator
    static constexpr float OpenAngle = 95.0f;       // degrees a leaf turns about its hinge, clear of the passage

    static void Describe(FieldList<GateController>& f);

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void Update() override;

    [[nodiscard]] float Openness() const { return _openness; } // 0 shut .. 1 open

    Transform* leftHinge = nullptr;  // turns by -OpenAngle when open
    Transform* rightHinge = nullptr; // turns by +OpenAngle when open
    float swingSeconds = 0.35f;      // from shut to open, and back

private:
    void SetOpen(Collider& other, bool open);

    Animator* _animator = nullptr; // designer-set, the gate's; not owned
    float _openness = 0.0f;
    // What the leaves were last turned to; NaN before the first turn.
    float _shownOpenness = std::numeric_limits<float>::quiet_NaN();
    Quaternion _leftShown = Math::Identity();
    Quaternion _rightShown = Math::Identity();
};
