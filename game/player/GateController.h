#pragma once
#include "engine/core/Component.h"
#include "engine/data/FieldReader.h"

class Animator;

// On a gate: opens while the player or a patient passes. Bodies are not counted, so
// the first tagged body to leave closes the gate even if another is still inside.
class GateController : public Component {
public:
    static constexpr const char* IsOpen = "isOpen"; // bool parameter of the gate's animator

    static void Describe(FieldList<GateController>& f);

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    void SetOpen(Collider& other, bool open);

    Animator* _animator = nullptr; // designer-set, the gate's; not owned
};
