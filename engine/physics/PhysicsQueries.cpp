/*
 * Answers ray and sphere questions about the scene's colliders. Raycast and OverlapSphere check
 * their arguments, take the colliders that pass the layer and trigger filters from QueryColliders,
 * and test each against a shape computed on the spot. They use neither the step's slots nor its
 * grids, so their cost grows with the number of colliders in the scene.
 */
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace {
// The range check must come first: shifting by a negative or too large count is undefined. A mask
// of -1 has all bits set and admits each layer in range.
bool InMask(int layer, int layerMask) {
    return layer >= 0 && layer < PhysicsWorld::LayerCount && ((static_cast<uint32_t>(layerMask) >> layer) & 1u);
}
} // namespace

// Queries read the transforms as they are now, not as of the last step, so code that
// moved something this frame sees it where it put it.
std::vector<Collider*> PhysicsWorld::QueryColliders(int layerMask, TriggerQuery triggers) const {
    std::vector<Collider*> out;
    // Stays null until a collider or body is first enabled or a step runs; until then queries find
    // nothing.
    if (!_world) return out;
    for (Collider* c : _world->GetScene().ObjectsOfType<Collider>()) {
        if (!c->Enabled() || !InMask(c->GetGameObject().Layer(), layerMask)) continue;
        if (c->isTrigger && triggers == TriggerQuery::Ignore) continue;
        out.push_back(c);
    }
    return out;
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                int layerMask, TriggerQuery triggers) const {
    const float len = glm::length(direction);
    // Written as !(len > ...) so a NaN length is refused too.
    if (!(len > 1e-6f) || !std::isfinite(len)) {
        Debug::LogError("Raycast: the direction has no length; pass the way the ray points");
        return std::nullopt;
    }
    if (std::isnan(maxDistance) || maxDistance < 0.0f) {
        Debug::LogError("Raycast: maxDistance must be 0 or more, is {:.6f}", maxDistance);
        return std::nullopt;
    }
    // With unit length, hit distances are metres along the ray: (0, 0, 2) becomes (0, 0, 1).
    const Vector3 dir = direction / len;
    std::optional<RaycastHit> best;
    for (Collider* c : QueryColliders(layerMask, triggers)) {
        const auto hit = RaycastShape(c->ComputeWorldShape(), origin, dir, maxDistance);
        // On equal distances the collider listed first is kept.
        if (!hit || (best && hit->distance >= best->distance)) continue;
        best = RaycastHit{c, c->AttachedRigidbody(), origin + dir * hit->distance, hit->normal, hit->distance};
    }
    return best;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                                   TriggerQuery triggers) const {
    std::vector<Collider*> out;
    if (std::isnan(radius) || radius < 0.0f) {
        Debug::LogError("OverlapSphere: radius must be 0 or more, is {:.6f}", radius);
        return out;
    }
    const WorldShape ball = WorldShape::Sphere(center, radius);
    const Bounds ballBounds = ball.WorldBounds();
    for (Collider* c : QueryColliders(layerMask, triggers)) {
        const WorldShape shape = c->ComputeWorldShape();
        // The box test spares distant colliders the exact one.
        if (shape.WorldBounds().Intersects(ballBounds) && ShapesOverlap(ball, shape)) out.push_back(c);
    }
    return out;
}
