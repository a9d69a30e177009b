#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/Shapes.h"

class Rigidbody;

// Base of the box, sphere and capsule colliders. A solid collider stops dynamic bodies;
// a trigger collider stops nothing and reports OnTriggerEnter / Stay / Exit instead.
// Shapes follow the object's world position, rotation and lossy scale. Switching the
// component off, deactivating its object or destroying it ends its trigger contacts.
// Owned by its GameObject.
class Collider : public Component {
public:
    bool isTrigger = false;
    Vector3 center{0.0f}; // metres, in the object's local space

    // The nearest body at or above this object (a child collider belongs to its parent's body).
    // Kept while the scene's tree stays as it was (no component came or went, no object
    // changed parent), so a walker asked every step does not walk up its parents each time.
    [[nodiscard]] Rigidbody* AttachedRigidbody() const;
    [[nodiscard]] ::Bounds Bounds() const { return ComputeWorldShape().WorldBounds(); }
    [[nodiscard]] virtual WorldShape ComputeWorldShape() const = 0;

    void Awake() override; // one reused from a pool is ordered as a new one
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class TriggerTracker;
    // Kept by the PhysicsWorld.
    std::uint64_t _order = 0;  // first registration, 1 up: the order of trigger pairs and contacts
    int _slot = -1;            // its entry in the physics world, -1 while not registered
    bool _moving = false;      // the last step looked for its contacts (it moved or its body is awake)
    bool _held = false;        // a kinematic body's collider that stayed as it was this step: its contacts carry over
    bool _bodyStale = true;    // its attached body must be looked up again
    mutable Rigidbody* _attached = nullptr; // AttachedRigidbody's answer, as of _attachedTree
    mutable std::uint64_t _attachedTree = ~std::uint64_t{0}; // the scene's tree generation it was found at
};
