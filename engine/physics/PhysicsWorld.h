#pragma once
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "engine/core/WorldSystem.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/Shapes.h"
#include "engine/physics/TriggerTracker.h"

class Collider;
class Rigidbody;

struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr; // the collider's body, null for a static collider
    Vector3 point{0.0f};            // world
    Vector3 normal{0.0f};           // unit, world, facing back along the ray
    float distance = 0.0f;          // metres from the ray's origin
};

// Whether queries see trigger colliders.
enum class TriggerQuery { Ignore, Collide };

// The physics step: moves rigid bodies, keeps dynamic bodies out of static and kinematic
// colliders, and tells components about trigger contacts; answers ray and overlap
// queries. Add it to the world before building the scene:
//     world.AddSystem(std::make_unique<PhysicsWorld>());
// Each FixedStep (after the components' FixedUpdate): apply MovePosition, integrate the
// dynamic bodies, push them out of what they hit, then deliver trigger events. Bodies
// and colliders are visited in component creation order, so runs repeat exactly.
// Dynamic bodies do not collide with each other. Owned by the World.
class PhysicsWorld : public WorldSystem {
public:
    static constexpr int AllLayers = ~0;
    static constexpr int LayerCount = 32;

    Vector3 gravity{0.0f, -9.81f, 0.0f}; // m/s²
    int solverIterations = 4;            // push-out passes per step; a few settle stacked contacts
    float friction = 0.6f;               // sliding speed lost per unit of speed stopped by a contact

    PhysicsWorld() = default;
    explicit PhysicsWorld(World& world) : _world(&world) {}

    void FixedStep(World& world, float fixedDt) override;
    void OnObjectDeactivated(GameObject& object) override;
    void OnComponentDestroyed(Component& component) override;
    void OnSceneUnloading(Scene& scene) override;

    // The nearest collider the ray enters within maxDistance, on a layer in layerMask.
    // Colliders that contain the origin are not hit.
    [[nodiscard]] std::optional<RaycastHit> Raycast(const Vector3& origin, const Vector3& direction,
                                                    float maxDistance = std::numeric_limits<float>::infinity(),
                                                    int layerMask = AllLayers,
                                                    TriggerQuery triggers = TriggerQuery::Collide) const;
    // Colliders overlapping the ball, in creation order.
    [[nodiscard]] std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int layerMask = AllLayers,
                                                       TriggerQuery triggers = TriggerQuery::Collide) const;

    // The layer collision matrix: ignored layer pairs neither collide nor raise triggers.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    [[nodiscard]] bool GetIgnoreLayerCollision(int layerA, int layerB) const;

    [[nodiscard]] int OpenTriggerContactCount() const { return _triggers.OpenContactCount(); }

    // Called by colliders when they switch on and off.
    void OnColliderEnabled(Collider& collider);
    void OnColliderDisabled(Collider& collider) { _triggers.BreakContactsOf(collider); }

private:
    // One enabled collider as the current step sees it.
    struct Entry {
        Collider* collider = nullptr;
        Rigidbody* body = nullptr; // active and enabled body it belongs to, or null
        WorldShape shape;
        Bounds bounds;
        int layer = 0;
    };

    void GatherBodies(Scene& scene);
    void GatherColliders(Scene& scene);
    void StepBody(Rigidbody& body, const std::vector<int>& own, const std::vector<int>& solids, float dt);
    bool ResolveContacts(Rigidbody& body, const std::vector<int>& own, const std::vector<int>& solids,
                         std::vector<int>& touched);
    void RefreshShapes(const std::vector<int>& own);
    void UpdateTriggers();
    [[nodiscard]] bool LayersCollide(int a, int b) const;
    [[nodiscard]] std::vector<Collider*> QueryColliders(int layerMask, TriggerQuery triggers) const;

    World* _world = nullptr; // the world whose scene queries search; learned from the step or a collider
    std::array<uint32_t, LayerCount> _ignoredLayers{}; // bit b of row a: layers a and b ignore each other
    std::vector<Rigidbody*> _bodies;                   // during FixedStep only, creation order
    std::vector<Entry> _entries;                       // during FixedStep only, creation order
    TriggerTracker _triggers;
};
