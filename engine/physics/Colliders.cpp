#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

Rigidbody* Collider::AttachedRigidbody() const {
    // A body comes, goes or changes owner only through a component added or freed or a
    // parent changed, each of which moves the tree generation on.
    const std::uint64_t tree = GetScene().TreeGeneration();
    if (tree != _attachedTree) {
        _attached = GetGameObject().GetComponentInParent<Rigidbody>(true);
        _attachedTree = tree;
    }
    return _attached;
}

void Collider::Awake() {
    if (_slot < 0) _order = 0; // the next registration gives the newest order
}

void Collider::OnEnable() {
    if (auto* physics = GetWorld().GetSystem<PhysicsWorld>()) physics->OnColliderEnabled(*this);
}

void Collider::OnDisable() {
    if (auto* physics = GetWorld().GetSystem<PhysicsWorld>()) physics->OnColliderDisabled(*this);
}

WorldShape BoxCollider::ComputeWorldShape() const {
    const Transform& t = GetTransform();
    return WorldShape::Box(t.TransformPoint(center), t.Rotation(), glm::abs(size * t.LossyScale()) * 0.5f);
}

WorldShape SphereCollider::ComputeWorldShape() const {
    const Transform& t = GetTransform();
    const Vector3 s = glm::abs(t.LossyScale());
    return WorldShape::Sphere(t.TransformPoint(center), std::abs(radius) * std::max({s.x, s.y, s.z}));
}

WorldShape CapsuleCollider::ComputeWorldShape() const {
    const Transform& t = GetTransform();
    const Vector3 s = glm::abs(t.LossyScale());
    const int axis = static_cast<int>(direction);
    float across = 0.0f; // the radius follows the larger of the two other axes
    for (int i = 0; i < 3; ++i)
        if (i != axis) across = std::max(across, s[i]);
    const float r = std::abs(radius) * across;
    const float halfCore = std::max(0.0f, std::abs(height) * s[axis] * 0.5f - r);
    Vector3 localAxis(0.0f);
    localAxis[axis] = 1.0f;
    const Vector3 worldAxis = t.Rotation() * localAxis;
    const Vector3 c = t.TransformPoint(center);
    return WorldShape::Capsule(c - worldAxis * halfCore, c + worldAxis * halfCore, r);
}
