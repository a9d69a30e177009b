/*
 * Tracks the primary finger in Update and places the hand on the canvas plane in LateUpdate, so
 * the position uses the pointer read in the same frame.
 */
#include "game/presentation/HandClick.h"

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"

void HandClick::Describe(FieldList<HandClick>& f) {
    f.Field("isOn", &HandClick::isOn).Field("offset", &HandClick::offset);
}

void HandClick::Awake() {
    animator = GetComponent<Animator>();
    myCanvas = GetComponentInParent<Canvas>(true);
    if (!myCanvas) Debug::LogError("HandClick '{}': no Canvas on this object or above it", Name());
    // Done last, once the animator and canvas are found; Update and LateUpdate then wait until
    // something activates the object.
    GetGameObject().SetActive(false);
}

void HandClick::Update() {
    const InputSystem* input = GetWorld().GetSystem<InputSystem>();
    if (!input || !animator) return;
    // While no finger is down _pointer keeps its last value, so the hand rests where the finger
    // left it.
    if (const Finger* finger = input->GetFinger(PrimaryFinger)) {
        _pointer = finger->screenPosition;
        animator->SetBool(CLICK, true);
    } else if (input->WasReleasedThisFrame(PrimaryFinger)) {
        animator->SetBool(CLICK, false);
    }
}

void HandClick::LateUpdate() {
    if (!myCanvas) return;
    // The finger's point in the canvas plane, then back to the world on that plane.
    const Transform& canvas = myCanvas->GetTransform();
    // Pixels are used directly as world coordinates here, so the hand meets the finger only on a
    // canvas whose world units are screen pixels. Setting the local z to 0 then drops the point
    // onto the canvas plane.
    const Vector3 screenPoint(_pointer.x + offset.x, _pointer.y + offset.y, 0.0f);
    const Vector3 local = canvas.InverseTransformPoint(screenPoint);
    GetTransform().SetPosition(canvas.TransformPoint(Vector3(local.x, local.y, 0.0f)));
}
