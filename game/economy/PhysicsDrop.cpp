#include "game/economy/PhysicsDrop.h"

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/pool/PoolManager.h"
#include "game/economy/CollectionUpdater.h"

void PhysicsDrop::Inject(IObjectResolver& resolver) { resolver.Invoke(this, &PhysicsDrop::Construct); }

void PhysicsDrop::PhysicJump(float jumpForce, float spreadForce, float maxRotationForce, bool instantCollect,
                             float collectDelay) {
    if (rb) {
        // A reused copy must not carry the flight it had when it was returned.
        rb->isKinematic = false;
        rb->useGravity = true;
        rb->velocity = Vector3(0.0f);
        rb->angularVelocity = Vector3(0.0f);
    } else {
        Debug::LogError("drop '" + Name() + "': no rb set; it is not launched");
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
    if (instantCollect) OnCollect(collectDelay);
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
    if (GetTransform().Position().y >= LostBelowY) return;
    CancelInvoke("DelayCollect");
    PoolManager::For(GetWorld()).Despawn(&GetGameObject());
}
