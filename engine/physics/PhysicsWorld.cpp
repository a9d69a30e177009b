#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace {
// A resting body keeps this much overlap (metres), so it stays in contact from step to
// step instead of alternating between touching and falling.
constexpr float kContactSlop = 0.005f;
// Contact normals at most 45° from straight up count as ground (cos 45°).
constexpr float kGroundNormalY = 0.7071f;
// Spin kept per step while touching something: rolling and rubbing stop a spin within
// about a second (0.9^50 ≈ 0.5 %).
constexpr float kContactSpinKeep = 0.9f;
// A body travels at most this far (metres) between two contact checks, so a falling
// banknote cannot pass through a floor slab in one step.
constexpr float kMaxTravelPerSubstep = 0.05f;
constexpr int kMaxSubsteps = 8;

void Rotate(Transform& t, const Vector3& angularVelocity, float dt) {
    const float rate = glm::length(angularVelocity);
    if (rate * dt < 1e-7f) return;
    t.SetRotation(glm::angleAxis(rate * dt, angularVelocity / rate) * t.Rotation());
}
} // namespace

void PhysicsWorld::OnColliderEnabled(Collider& collider) { _world = &collider.GetWorld(); }

void PhysicsWorld::OnObjectDeactivated(GameObject& object) { _triggers.BreakContactsOf(object); }

void PhysicsWorld::OnComponentDestroyed(Component& component) {
    if (auto* collider = dynamic_cast<Collider*>(&component)) _triggers.Forget(*collider);
}

void PhysicsWorld::OnSceneUnloading(Scene&) { _triggers.Clear(); }

void PhysicsWorld::FixedStep(World& world, float fixedDt) {
    _world = &world;
    Scene& scene = world.GetScene();
    GatherBodies(scene);

    // 1. Scripted placements first: kinematic bodies are where their code wants them
    //    before anything is pushed against them.
    for (Rigidbody* b : _bodies) {
        Transform& t = b->GetTransform();
        if (b->_movePosition) t.SetPosition(*std::exchange(b->_movePosition, std::nullopt));
        if (b->_moveRotation) t.SetRotation(*std::exchange(b->_moveRotation, std::nullopt));
    }

    // 2. Shapes of everything as it stands now; solid colliders of static objects and
    //    kinematic bodies are what dynamic bodies run into.
    GatherColliders(scene);
    std::vector<int> solids;
    std::unordered_map<const Rigidbody*, std::vector<int>> ownSolids;
    for (int i = 0; i < static_cast<int>(_entries.size()); ++i) {
        const Entry& e = _entries[static_cast<size_t>(i)];
        if (e.collider->isTrigger) continue;
        if (!e.body || e.body->isKinematic)
            solids.push_back(i);
        else
            ownSolids[e.body].push_back(i);
    }

    // 3. Move the dynamic bodies one after the other and keep them out of the solids.
    static const std::vector<int> none;
    for (Rigidbody* b : _bodies) {
        b->_contactCount = 0;
        b->_grounded = false;
        if (b->isKinematic) {
            b->_pendingAcceleration = b->_pendingAngularAcceleration = Vector3(0.0f);
            continue;
        }
        auto it = ownSolids.find(b);
        StepBody(*b, it == ownSolids.end() ? none : it->second, solids, fixedDt);
    }

    // 4. Trigger events, from where everything ended up.
    for (Entry& e : _entries) {
        e.shape = e.collider->ComputeWorldShape();
        e.bounds = e.shape.WorldBounds();
    }
    UpdateTriggers();
    // Scratch of this step only: nothing is kept that a destruction could leave dangling.
    _bodies.clear();
    _entries.clear();
}

void PhysicsWorld::GatherBodies(Scene& scene) {
    _bodies.clear();
    for (Rigidbody* b : scene.FindObjectsOfType<Rigidbody>())
        if (b->Enabled()) _bodies.push_back(b);
}

void PhysicsWorld::GatherColliders(Scene& scene) {
    _entries.clear();
    for (Collider* c : scene.FindObjectsOfType<Collider>()) {
        if (!c->Enabled()) continue;
        Entry e;
        e.collider = c;
        e.body = c->AttachedRigidbody();
        if (e.body && !e.body->IsActiveAndEnabled()) e.body = nullptr; // a switched-off body counts as none
        e.shape = c->ComputeWorldShape();
        e.bounds = e.shape.WorldBounds();
        e.layer = c->GetGameObject().Layer();
        _entries.push_back(e);
    }
}

void PhysicsWorld::RefreshShapes(const std::vector<int>& own) {
    for (int i : own) {
        Entry& e = _entries[static_cast<size_t>(i)];
        e.shape = e.collider->ComputeWorldShape();
        e.bounds = e.shape.WorldBounds();
    }
}

void PhysicsWorld::StepBody(Rigidbody& b, const std::vector<int>& own, const std::vector<int>& solids, float dt) {
    Vector3 acceleration = b._pendingAcceleration + (b.useGravity ? gravity : Vector3(0.0f));
    b.velocity += acceleration * dt;
    b.angularVelocity += b._pendingAngularAcceleration * dt;
    b._pendingAcceleration = b._pendingAngularAcceleration = Vector3(0.0f);
    b.velocity *= 1.0f / (1.0f + std::max(0.0f, b.drag) * dt);
    b.angularVelocity *= 1.0f / (1.0f + std::max(0.0f, b.angularDrag) * dt);
    const float spin = glm::length(b.angularVelocity);
    if (b.maxAngularVelocity >= 0.0f && spin > b.maxAngularVelocity) b.angularVelocity *= b.maxAngularVelocity / spin;

    const float travel = glm::length(b.velocity) * dt;
    const int substeps = std::clamp(static_cast<int>(std::ceil(travel / kMaxTravelPerSubstep)), 1, kMaxSubsteps);
    const float h = dt / static_cast<float>(substeps);
    Transform& t = b.GetTransform();
    std::vector<int> touched;
    for (int s = 0; s < substeps; ++s) {
        t.SetPosition(t.Position() + b.velocity * h);
        Rotate(t, b.angularVelocity, h);
        if (own.empty()) continue;
        RefreshShapes(own);
        ResolveContacts(b, own, solids, touched);
    }
    b._contactCount = static_cast<int>(touched.size());
    if (!touched.empty()) b.angularVelocity *= kContactSpinKeep;
}

bool PhysicsWorld::ResolveContacts(Rigidbody& b, const std::vector<int>& own, const std::vector<int>& solids,
                                   std::vector<int>& touched) {
    Vector3 shift(0.0f);
    bool any = false;
    for (int pass = 0; pass < std::max(1, solverIterations); ++pass) {
        bool moved = false;
        for (int i : own) {
            for (int s : solids) {
                Entry& mine = _entries[static_cast<size_t>(i)];
                const Entry& other = _entries[static_cast<size_t>(s)];
                if (!LayersCollide(mine.layer, other.layer) || !mine.bounds.Intersects(other.bounds)) continue;
                const auto contact = FindContact(mine.shape, other.shape);
                if (!contact) continue;
                any = true;
                if (std::find(touched.begin(), touched.end(), s) == touched.end()) touched.push_back(s);
                const Vector3 n = contact->normal;
                if (n.y >= kGroundNormalY) b._grounded = true;
                if (const float push = contact->depth - kContactSlop; push > 0.0f) {
                    const Vector3 offset = n * push;
                    for (int j : own) {
                        _entries[static_cast<size_t>(j)].shape.Translate(offset);
                        _entries[static_cast<size_t>(j)].bounds.center += offset;
                    }
                    shift += offset;
                    moved = true;
                }
                // Stop the motion into the surface; friction takes sliding speed in
                // proportion to the speed stopped.
                const float into = glm::dot(b.velocity, n);
                if (into < 0.0f) {
                    const Vector3 along = b.velocity - n * into;
                    const float slide = glm::length(along);
                    const float lost = friction * -into;
                    b.velocity = slide > lost ? along * ((slide - lost) / slide) : Vector3(0.0f);
                }
            }
        }
        if (!moved) break;
    }
    if (shift != Vector3(0.0f)) {
        Transform& t = b.GetTransform();
        t.SetPosition(t.Position() + shift);
    }
    return any;
}

void PhysicsWorld::UpdateTriggers() {
    // Sweep along x: only colliders whose x ranges meet are tested further.
    std::vector<int> order(_entries.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int l, int r) {
        return _entries[static_cast<size_t>(l)].bounds.Min().x < _entries[static_cast<size_t>(r)].bounds.Min().x;
    });
    std::vector<std::pair<int, int>> found;
    for (size_t oi = 0; oi < order.size(); ++oi) {
        const Entry& a = _entries[static_cast<size_t>(order[oi])];
        for (size_t oj = oi + 1; oj < order.size(); ++oj) {
            const Entry& b = _entries[static_cast<size_t>(order[oj])];
            if (b.bounds.Min().x > a.bounds.Max().x) break;
            if (!a.collider->isTrigger && !b.collider->isTrigger) continue;
            if (!a.body && !b.body) continue;         // two static volumes never notice each other
            if (a.body && a.body == b.body) continue; // parts of one body
            if (!LayersCollide(a.layer, b.layer) || !a.bounds.Intersects(b.bounds)) continue;
            if (!ShapesOverlap(a.shape, b.shape)) continue;
            found.emplace_back(std::min(order[oi], order[oj]), std::max(order[oi], order[oj]));
        }
    }
    std::sort(found.begin(), found.end());
    std::vector<TriggerTracker::Pair> pairs;
    pairs.reserve(found.size());
    for (const auto& [i, j] : found)
        pairs.push_back({_entries[static_cast<size_t>(i)].collider, _entries[static_cast<size_t>(j)].collider});
    _triggers.Step(pairs);
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
    if (a < 0 || a >= LayerCount || b < 0 || b >= LayerCount) return true;
    return ((_ignoredLayers[static_cast<size_t>(a)] >> b) & 1u) == 0;
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (layerA < 0 || layerA >= LayerCount || layerB < 0 || layerB >= LayerCount) {
        Debug::LogError("IgnoreLayerCollision(" + std::to_string(layerA) + ", " + std::to_string(layerB) +
                        "): layers run from 0 to 31");
        return;
    }
    auto set = [&](int row, int bit) {
        const uint32_t mask = 1u << bit;
        auto& r = _ignoredLayers[static_cast<size_t>(row)];
        r = ignore ? (r | mask) : (r & ~mask);
    };
    set(layerA, layerB);
    set(layerB, layerA);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const { return !LayersCollide(layerA, layerB); }
