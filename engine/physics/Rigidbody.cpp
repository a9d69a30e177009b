#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"

namespace {
// Floor of each inertia moment (kg·m²): a flat banknote has no thickness, and dividing
// by zero would give an infinite spin.
constexpr float kMinInertia = 1e-6f;
// A body without a collider spins like a solid ball of this radius (metres).
constexpr float kDefaultRadius = 0.5f;

Vector3 BoxInertia(float mass, const Vector3& size) {
    const Vector3 s2 = size * size;
    return mass / 12.0f * Vector3(s2.y + s2.z, s2.x + s2.z, s2.x + s2.y);
}
} // namespace

bool Rigidbody::CheckMass(const char* what) const {
    if (mass > 0.0f) return true;
    Debug::LogError("{} on '{}' ignored: mass must be greater than 0, is {:.6f}", what, Name(), mass);
    return false;
}

void Rigidbody::Awake() {
    if (_registered || _order == 0) return; // never stepped: what was set before waking stays
    _velocity = Vector3(0.0f);
    _angularVelocity = Vector3(0.0f);
    _pendingAcceleration = Vector3(0.0f);
    _pendingAngularAcceleration = Vector3(0.0f);
    _movePosition.reset();
    _moveRotation.reset();
    _contactCount = 0;
    _grounded = false;
    _wakeRequested = false;
    _sleptWithGravity = false;
    _restTime = 0.0f;
    _order = 0; // the next registration gives the newest step order
}

void Rigidbody::OnEnable() {
    if (auto* physics = GetWorld().GetSystem<PhysicsWorld>()) physics->OnBodyEnabled(*this);
}

void Rigidbody::OnDisable() {
    if (auto* physics = GetWorld().GetSystem<PhysicsWorld>()) physics->OnBodyDisabled(*this);
}

void Rigidbody::StirSleeper() {
    if (_physics) _physics->OnSleeperStirred(*this);
}

void Rigidbody::OnTransformChanged(Transform&) { Stir(); }

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (_isKinematic) return;
    RequestWake();
    switch (mode) {
    case ForceMode::Force:
        if (CheckMass("AddForce")) _pendingAcceleration += force / mass;
        break;
    case ForceMode::Acceleration: _pendingAcceleration += force; break;
    case ForceMode::Impulse:
        if (CheckMass("AddForce")) _velocity += force / mass;
        break;
    case ForceMode::VelocityChange: _velocity += force; break;
    }
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (_isKinematic) return;
    RequestWake();
    if (mode == ForceMode::VelocityChange) {
        _angularVelocity += torque;
        return;
    }
    if (mode == ForceMode::Acceleration) {
        _pendingAngularAcceleration += torque;
        return;
    }
    if (!CheckMass("AddTorque")) return;
    // Through the inertia in the body's own axes, then back to the world.
    const Quaternion rotation = GetTransform().Rotation();
    const Vector3 local = glm::inverse(rotation) * torque;
    const Vector3 change = rotation * (local / InertiaTensor());
    if (mode == ForceMode::Impulse)
        _angularVelocity += change;
    else
        _pendingAngularAcceleration += change;
}

Vector3 Rigidbody::InertiaTensor() const {
    const float m = std::max(mass, 0.0f);
    Vector3 inertia(0.4f * m * kDefaultRadius * kDefaultRadius);
    // The first collider of this body, depth first: walked in place, since a launch asks
    // for it with every spin impulse.
    bool found = false;
    GetGameObject().VisitSubtree(true, [&](GameObject& o) {
        for (const auto& component : o.Components()) {
            auto* c = dynamic_cast<Collider*>(component.get());
            if (!c || c->IsDestroyed() || c->AttachedRigidbody() != this) continue;
            const Vector3 scale = glm::abs(c->GetTransform().LossyScale());
            if (auto* box = dynamic_cast<BoxCollider*>(c)) {
                inertia = BoxInertia(m, glm::abs(box->size) * scale);
            } else if (auto* sphere = dynamic_cast<SphereCollider*>(c)) {
                const float r = sphere->radius * std::max({scale.x, scale.y, scale.z});
                inertia = Vector3(0.4f * m * r * r);
            } else if (auto* capsule = dynamic_cast<CapsuleCollider*>(c)) {
                // Close enough for a spin impulse: the capsule's bounding box.
                const int axis = static_cast<int>(capsule->direction);
                Vector3 size(2.0f * capsule->radius);
                size[axis] = std::max(capsule->height, 2.0f * capsule->radius);
                inertia = BoxInertia(m, size * scale);
            }
            found = true;
            break;
        }
        return !found;
    });
    return glm::max(inertia, Vector3(kMinInertia));
}
