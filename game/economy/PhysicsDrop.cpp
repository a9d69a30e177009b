#include "game/economy/PhysicsDrop.h"

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include "engine/pool/PoolManager.h"
#include "game/economy/CollectionUpdater.h"

void PhysicsDrop::Inject(IObjectResolver& resolver) { resolver.Invoke(this, &PhysicsDrop::Construct); }

void PhysicsDrop::PhysicJump(float jumpForce, float spreadForce, float maxRotationForce, bool instantCollect,
                             float collectDelay) {
    if (rb) {
        // A reused copy must not carry the flight it had when it was returned.
        rb->SetKinematic(false);
        rb->SetUseGravity(true);
        rb->SetVelocity(Vector3(0.0f));
        rb->SetAngularVelocity(Vector3(0.0f));
    } else {
        Debug::LogError("drop '{}': no rb set; it is not launched", Name());
    }
    Random& rng = GetWorld().Rng();
    const float a = rng.Range(-1.0f, 1.0f);
    const float b = rng.Range(0.5f, 1.0f); // always upwards
    const float c = rng.Range(-1.0f, 1.0f);
    Vector3 direction(a, b, c);
    constexpr float degenerateLength = 0.00001f;
    const float length = glm::length(direction);
    direction = length > degenerateLength ? direction / length : Vector3(0.0f);
    const float spinX = rng.Range(-maxRotationForce, maxRotationForce);
    const float spinY = rng.Range(-maxRotationForce, maxRotationForce);
    const float spinZ = rng.Range(-maxRotationForce, maxRotationForce);
    if (rb) {
        rb->AddForce(direction * jumpForce, ForceMode::Impulse);
        rb->AddForce(direction * spreadForce, ForceMode::Impulse);
        rb->AddTorque(Vector3(spinX, spinY, spinZ), ForceMode::Impulse);
    }
    _flying = rb != nullptr;
    _flightTime = 0.0f;
    ResumeFixedUpdate();
    if (instantCollect) OnCollect(collectDelay);
}

void PhysicsDrop::Settle() {
    _flying = false;
    Transform& t = GetTransform();
    const Vector3 at = t.Position();
    // The ground is under the lowest corner of the collider as it lies now; flat, the
    // drop's centre sits half its thickness above that.
    float halfHeight = 0.0f, flatHalfHeight = 0.0f;
    if (const auto* box = GetComponent<BoxCollider>()) {
        const glm::mat3 axes = glm::mat3_cast(t.Rotation());
        const Vector3 half = box->size * 0.5f;
        for (int i = 0; i < 3; ++i) halfHeight += std::abs(axes[i].y) * half[i];
        flatHalfHeight = half.y;
    }
    // Flat: only the heading it spun to is kept.
    const Vector3 forward = t.Rotation() * Vector3(0, 0, 1);
    const float yaw = std::atan2(forward.x, forward.z);
    t.SetPosition(at - Vector3(0, halfHeight - flatHalfHeight, 0));
    t.SetRotation(glm::angleAxis(yaw, Vector3(0, 1, 0)));
    if (rb) {
        // Still a body (the pickup volume meets it as before); at rest, so it sleeps after
        // the next step, which presses it onto the floor it lies on.
        rb->SetVelocity(Vector3(0.0f));
        rb->SetAngularVelocity(Vector3(0.0f));
        rb->RestedEnough();
    }
}

void PhysicsDrop::OnCollect(float delay) {
    Invoke("DelayCollect", delay, [this] { DelayCollect(); });
}

void PhysicsDrop::DelayCollect() {
    GameObject& drop = GetGameObject();
    drop.SetActive(false);
    if (_collectionUpdater) FlyIcon(*_collectionUpdater, GetTransform());
    PoolManager::For(GetWorld()).Despawn(&drop);
}

void PhysicsDrop::FixedUpdate() {
    constexpr float kLiftOff = 0.1f; // seconds: the launch itself may start on the ground
    if (_flying && rb && !rb->IsKinematic()) {
        _flightTime += Time().deltaTime;
        if (_flightTime > kLiftOff && rb->IsGrounded()) Settle();
    }
    if (GetTransform().Position().y < LostBelowY) {
        CancelInvoke("DelayCollect");
        PoolManager::For(GetWorld()).Despawn(&GetGameObject());
        return;
    }
    if (!_flying && rb && rb->IsSleeping()) {
        rb->SetWakeListener(this);
        PauseFixedUpdate();
    }
}

void PhysicsDrop::OnEnable() { ResumeFixedUpdate(); }

void PhysicsDrop::OnDisable() {
    if (rb) rb->SetWakeListener(nullptr);
}

void PhysicsDrop::OnBodyWoke(Rigidbody& body) {
    body.SetWakeListener(nullptr);
    ResumeFixedUpdate();
}
