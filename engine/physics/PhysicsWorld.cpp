#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <utility>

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


// A collider covering more grid cells than this is kept in one list that every query
// reads: floor slabs and wing volumes, of which a level has a few dozen.
constexpr int kMaxCellsPerCollider = 64;
// A dynamic body looks for solids this much beyond its reach in one step (metres): the
// push-out of a contact can carry it a little further than its velocity.
constexpr float kSolidSearchMargin = 0.25f;
// A solid that moves, appears or goes away wakes sleepers this close to it (metres).
constexpr float kWakeMargin = 0.05f;
// Slots a grid cell has room for when it first lists one.
constexpr size_t kCellListRoom = 8;
// Cell indices are clamped so a shape flung far away cannot overflow them.
constexpr float kMaxCellIndex = 1.0e6f;
// A grid's block of cells spans at most this many cells each way (a kilometre); a shape
// beyond goes to the grid's large list. The block grows by this many cells to spare.
constexpr int kMaxGridSide = 512;
constexpr int kGridGrowth = 8;

int CellOf(float coordinate) {
    return static_cast<int>(std::clamp(std::floor(coordinate / PhysicsWorld::GridCellSize), -kMaxCellIndex, kMaxCellIndex));
}

Bounds Grown(const Bounds& b, float margin) { return {b.center, b.extents + Vector3(margin)}; }

Bounds Union(const Bounds& a, const Bounds& b) {
    return Bounds::FromMinMax(glm::min(a.Min(), b.Min()), glm::max(a.Max(), b.Max()));
}

template <class F> void ForEachCollider(GameObject& root, F&& visit) {
    root.VisitSubtree(true, [&](GameObject& o) {
        for (const auto& c : o.Components())
            if (auto* collider = dynamic_cast<Collider*>(c.get())) visit(*collider);
        return true;
    });
}
} // namespace

// --- Registration -----------------------------------------------------------------

void PhysicsWorld::OnColliderEnabled(Collider& collider) {
    _world = &collider.GetWorld();
    if (collider._slot >= 0) return;
    if (collider._order == 0) collider._order = _nextOrder++;
    int index = 0;
    if (!_freeSlots.empty()) {
        index = _freeSlots.back();
        _freeSlots.pop_back();
    } else {
        index = static_cast<int>(_slots.size());
        _slots.emplace_back();
        _slotState.push_back(kSlotFree);
    }
    Slot& slot = _slots[static_cast<size_t>(index)];
    slot = Slot{};
    slot.collider = &collider;
    _slotState[static_cast<size_t>(index)] = kSlotLive;
    _liveStale = true;
    slot.order = collider._order;
    collider._slot = index;
    collider._bodyStale = true;
    collider._moving = true;
    if (_gathering) _stepSlots.push_back(index);
}

void PhysicsWorld::OnColliderDisabled(Collider& collider) {
    _triggers.BreakContactsOf(collider);
    if (collider._slot < 0) return;
    const Slot& slot = _slots[static_cast<size_t>(collider._slot)];
    // What rested on a solid that goes away falls.
    if (!slot.fresh && !slot.trigger && (!slot.body || slot.body->_isKinematic))
        WakeSleepersNear(Grown(slot.bounds, kWakeMargin), slot.layer);
    ReleaseSlot(collider._slot);
}

void PhysicsWorld::ReleaseSlot(int index) {
    Slot& slot = _slots[static_cast<size_t>(index)];
    GridRemove(index);
    SetSlotBody(index, nullptr);
    slot.collider->_slot = -1;
    slot.collider->_moving = false;
    slot.collider->_held = false;
    slot = Slot{};
    _slotState[static_cast<size_t>(index)] = kSlotFree;
    _liveStale = true;
    _freeSlots.push_back(index);
}

void PhysicsWorld::SetSlotBody(int index, Rigidbody* body) {
    Slot& slot = _slots[static_cast<size_t>(index)];
    if (slot.body == body) return;
    if (slot.body) std::erase(slot.body->_slots, index);
    slot.body = body;
    if (body) body->_slots.push_back(index);
}

void PhysicsWorld::Revive(int index) {
    unsigned char& state = _slotState[static_cast<size_t>(index)];
    if (state != kSlotDormant) return;
    state = kSlotLive;
    _liveStale = true;
    GridMove(index, LiveGridOf(_slots[static_cast<size_t>(index)]));
    if (_gathering) _stepSlots.push_back(index);
}

const std::vector<int>& PhysicsWorld::LiveSlots() {
    if (!_liveStale) return _live;
    _live.clear();
    for (size_t i = 0; i < _slotState.size(); ++i)
        if (_slotState[i] == kSlotLive) _live.push_back(static_cast<int>(i));
    _liveStale = false;
    return _live;
}

void PhysicsWorld::OnBodyEnabled(Rigidbody& body) {
    _world = &body.GetWorld();
    if (body._registered) return;
    if (body._order == 0) body._order = _nextOrder++;
    auto at = std::lower_bound(_bodies.begin(), _bodies.end(), body._order,
                               [](const Rigidbody* b, std::uint64_t order) { return b->_order < order; });
    _bodies.insert(at, &body);
    // Room for its colliders' slots now, when the body is made, rather than in the step
    // that first lists them.
    if (body._slots.capacity() == 0) body._slots.reserve(2);
    body._registered = true;
    body._physics = this;
    body._sleeping = false;
    body._restTime = 0.0f;
    if (!body._inAwakeList) {
        body._inAwakeList = true;
        _awake.push_back(&body);
        _awakeUnsorted = true;
    }
    ForEachCollider(body.GetGameObject(), [this](Collider& c) {
        c._bodyStale = true;
        if (c._slot >= 0) Revive(c._slot);
    });
}

void PhysicsWorld::OnBodyDisabled(Rigidbody& body) {
    if (!body._registered) return;
    std::erase(_bodies, &body);
    if (body._inAwakeList) std::erase(_awake, &body);
    if (body._stirred) std::erase(_stirred, &body);
    if (body._sleeping) body.GetTransform().SetChangeListener(nullptr);
    body._inAwakeList = false;
    body._stirred = false;
    body._registered = false;
    body._physics = nullptr;
    body._sleeping = false;
    // Its colliders stand alone from now on; none may keep pointing at it.
    ForEachCollider(body.GetGameObject(), [&](Collider& c) {
        c._bodyStale = true;
        if (c._slot >= 0) Revive(c._slot);
    });
    for (int index : body._slots) {
        Revive(index);
        _slots[static_cast<size_t>(index)].body = nullptr;
        _slots[static_cast<size_t>(index)].lostBody = true;
    }
    body._slots.clear();
}

void PhysicsWorld::OnObjectDeactivated(GameObject& object) { _triggers.BreakContactsOf(object); }

void PhysicsWorld::OnComponentDestroyed(Component& component) {
    if (auto* collider = dynamic_cast<Collider*>(&component)) {
        _triggers.Forget(*collider);
        if (collider->_slot >= 0) ReleaseSlot(collider->_slot);
    } else if (auto* body = dynamic_cast<Rigidbody*>(&component)) {
        OnBodyDisabled(*body);
    }
}

void PhysicsWorld::OnSceneUnloading(Scene&) {
    _triggers.Clear();
    // Everything registered is about to go; unregister it so no pointer outlives the scene.
    for (size_t i = 0; i < _slots.size(); ++i)
        if (_slots[i].collider) ReleaseSlot(static_cast<int>(i));
    for (Rigidbody* b : _bodies) {
        if (b->_sleeping) b->GetTransform().SetChangeListener(nullptr);
        b->_registered = false;
        b->_inAwakeList = false;
        b->_stirred = false;
        b->_sleeping = false;
        b->_physics = nullptr;
    }
    _bodies.clear();
    _awake.clear();
    _stirred.clear();
}

int PhysicsWorld::AwakeBodyCount() const {
    return static_cast<int>(std::count_if(_bodies.begin(), _bodies.end(), [](const Rigidbody* b) { return !b->_sleeping; }));
}

// --- The step ---------------------------------------------------------------------

void PhysicsWorld::FixedStep(World& world, float fixedDt) {
    _world = &world;

    // 1. Wake what was disturbed since the last step, then apply scripted placements:
    //    kinematic bodies are where their code wants them before anything is pushed
    //    against them.
    ApplyWakes();

    // 2. Shapes of everything as it stands now, refreshed only where a transform changed;
    //    solid colliders of static objects and kinematic bodies are what dynamic bodies
    //    run into. A solid that changed wakes the sleepers around it.
    RefreshSlots(false);
    GroupOwnColliders();

    // 3. Move the awake dynamic bodies one after the other and keep them out of the solids.
    if (_awakeUnsorted) {
        std::sort(_awake.begin(), _awake.end(), [](const Rigidbody* l, const Rigidbody* r) { return l->_order < r->_order; });
        _awakeUnsorted = false;
    }
    for (Rigidbody* b : _awake) {
        if (b->_sleeping) continue;
        b->_contactCount = 0;
        b->_grounded = false;
        if (b->_isKinematic) {
            b->_pendingAcceleration = b->_pendingAngularAcceleration = Vector3(0.0f);
            continue;
        }
        StepBody(*b, fixedDt);
    }

    // 4. Shapes of what moved, bodies that came to rest fall asleep, then trigger events
    //    from where everything ended up.
    RefreshSlots(true);
    for (Rigidbody* b : _awake)
        if (!b->_sleeping && !b->_isKinematic) UpdateSleep(*b, fixedDt);
    UpdateTriggers();
}

bool PhysicsWorld::ShouldWake(const Rigidbody& b) const {
    return b._wakeRequested || b._isKinematic || b._velocity != Vector3(0.0f) || b._angularVelocity != Vector3(0.0f) ||
           b._useGravity != b._sleptWithGravity || b.GetTransform().ChangeCount() != b._sleptAtChange;
}

void PhysicsWorld::Wake(Rigidbody& b) {
    const bool wasSleeping = b._sleeping;
    b._sleeping = false;
    b._restTime = 0.0f;
    if (wasSleeping) b.GetTransform().SetChangeListener(nullptr);
    for (int index : b._slots) Revive(index);
    if (!b._inAwakeList) {
        b._inAwakeList = true;
        _awake.push_back(&b);
        _awakeUnsorted = true;
    }
    if (wasSleeping && b._wakeListener) b._wakeListener->OnBodyWoke(b);
}

void PhysicsWorld::OnSleeperStirred(Rigidbody& body) {
    if (!body._registered || body._stirred) return;
    body._stirred = true;
    _stirred.push_back(&body);
}

void PhysicsWorld::ApplyWakes() {
    // Only sleepers something stirred are looked at; the others cannot have a reason to
    // wake. By index: a wake listener may stir another sleeper.
    // NOLINTNEXTLINE(modernize-loop-convert)
    for (size_t n = 0; n < _stirred.size(); ++n) {
        Rigidbody* b = _stirred[n];
        b->_stirred = false;
        if (b->_sleeping && ShouldWake(*b)) Wake(*b);
    }
    _stirred.clear();
    // Bodies that fell asleep leave the awake list; woken ones joined it.
    std::erase_if(_awake, [](Rigidbody* b) {
        if (!b->_sleeping) return false;
        b->_inAwakeList = false;
        return true;
    });
    if (_awakeUnsorted) {
        std::sort(_awake.begin(), _awake.end(), [](const Rigidbody* l, const Rigidbody* r) { return l->_order < r->_order; });
        _awakeUnsorted = false;
    }
    for (Rigidbody* b : _awake) {
        b->_wakeRequested = false;
        Transform& t = b->GetTransform();
        if (b->_movePosition) t.SetPosition(*std::exchange(b->_movePosition, std::nullopt));
        if (b->_moveRotation) t.SetRotation(*std::exchange(b->_moveRotation, std::nullopt));
    }
}

void PhysicsWorld::UpdateSleep(Rigidbody& b, float dt) {
    const bool still = glm::length(b._velocity) < Rigidbody::SleepSpeed &&
                       glm::length(b._angularVelocity) < Rigidbody::SleepAngularSpeed &&
                       b._pendingAcceleration == Vector3(0.0f) && b._pendingAngularAcceleration == Vector3(0.0f);
    b._restTime = still ? b._restTime + dt : 0.0f;
    if (b._restTime < Rigidbody::SleepDelay) return;
    b._sleeping = true;
    b._velocity = b._angularVelocity = Vector3(0.0f);
    b._sleptWithGravity = b._useGravity;
    b._sleptAtChange = b.GetTransform().ChangeCount();
    b.GetTransform().SetChangeListener(&b);
    // A wake asked for during this step is looked at in the next one, as for any sleeper.
    if (b._wakeRequested) OnSleeperStirred(b);
}

void PhysicsWorld::RefreshSlots(bool awakeBodiesOnly) {
    if (awakeBodiesOnly) {
        for (const int i : _stepSlots) {
            Slot& slot = _slots[static_cast<size_t>(i)];
            if (!slot.collider) continue;
            const Rigidbody* body = slot.body;
            if (!body || body->_isKinematic || (body->_sleeping && !slot.collider->_bodyStale)) continue;
            RefreshSlot(slot, i);
        }
        return;
    }
    // The rest of the step looks only at the slots this pass lists: those with a body, and
    // those whose shape changed. A static collider that stayed as it was has no contacts to
    // look for and moves nothing, so the hundreds of walls and fittings are read once.
    _stepSlots.clear();
    _gathering = true;
    // By index into the list, which a wake during the pass marks stale but does not change.
    const std::vector<int>& live = LiveSlots();
    // NOLINTNEXTLINE(modernize-loop-convert)
    for (size_t n = 0; n < live.size(); ++n) {
        const int i = live[n];
        Slot& slot = _slots[static_cast<size_t>(i)];
        if (!slot.collider) continue;
        const Rigidbody* body = slot.body;
        const bool resting = body && body->_sleeping && !slot.collider->_bodyStale;
        if (resting) {
            // Left alone from now on, until its body wakes.
            slot.collider->_moving = false;
            slot.collider->_held = false;
            slot.changed = false;
            _slotState[static_cast<size_t>(i)] = kSlotDormant;
            _liveStale = true;
            // A resting trigger stays in the triggers' grid; a resting solid moves aside.
            if (!slot.trigger) GridMove(i, kDormantGrid);
            continue;
        }
        slot.changed = false;
        RefreshSlot(slot, i);
        if (slot.body || slot.changed) _stepSlots.push_back(i);
    }
}

void PhysicsWorld::RefreshSlot(Slot& slot, int index) {
    Collider& c = *slot.collider;
    const std::uint64_t change = c.GetTransform().ChangeCount();
    const bool moved = slot.fresh || change != slot.shapeChange;
    // A body that went away was taken off the slot at once (it may be freed): that is a
    // change, so the contacts that needed it are looked at again.
    bool changed = std::exchange(slot.lostBody, false);
    if (moved || c._bodyStale) {
        Rigidbody* body = c.AttachedRigidbody();
        if (body && !body->IsActiveAndEnabled()) body = nullptr; // a switched-off body counts as none
        c._bodyStale = false;
        if (body != slot.body) {
            SetSlotBody(index, body);
            changed = true;
        }
    }
    if (c.isTrigger != slot.trigger) {
        slot.trigger = c.isTrigger;
        GridMove(index, LiveGridOf(slot));
        changed = true;
    }
    const int layer = c.GetGameObject().Layer();
    bool relayered = false;
    if (layer != slot.layer) {
        // Listed again under its new layer (same bounds, same cells).
        const bool listed = slot.inGrid;
        const unsigned char grid = slot.grid;
        if (listed) GridRemove(index);
        slot.layer = layer;
        if (listed) GridInsert(index, grid);
        changed = true;
        relayered = true;
    }
    const bool fresh = slot.fresh;
    const Bounds before = slot.bounds;
    // A walker (a kinematic body that only moved) wakes what it pushes, not all it passes.
    const bool walked = moved && !changed && !fresh && slot.body && slot.body->_isKinematic && !slot.trigger;
    if (walked) _walkedFrom = slot.shape;
    if (moved) {
        slot.shape = c.ComputeWorldShape();
        slot.bounds = slot.shape.WorldBounds();
        slot.shapeChange = change;
        slot.fresh = false;
        GridPlace(index, LiveGridOf(slot));
        changed = true;
    }
    slot.changed = slot.changed || changed;
    c._moving = slot.changed || slot.body != nullptr;
    if (walked)
        WakeSleepersTouched(Union(before, slot.bounds), _walkedFrom, slot.shape, slot.layer);
    else if (changed && !slot.trigger && (!slot.body || slot.body->_isKinematic))
        // What rested against it under its old layer may fall too.
        WakeSleepersNear(Grown(fresh ? slot.bounds : Union(before, slot.bounds), kWakeMargin),
                         relayered ? kAnyLayer : slot.layer);
}

void PhysicsWorld::GroupOwnColliders() {
    _own.clear();
    for (const int i : _stepSlots) {
        const Slot& slot = _slots[static_cast<size_t>(i)];
        if (!slot.collider || slot.trigger || !slot.body || slot.body->_isKinematic || slot.body->_sleeping) continue;
        _own.push_back({slot.body->_order, slot.order, i});
    }
    std::sort(_own.begin(), _own.end(), [](const Own& l, const Own& r) {
        return l.bodyOrder != r.bodyOrder ? l.bodyOrder < r.bodyOrder : l.colliderOrder < r.colliderOrder;
    });
    for (Rigidbody* b : _awake) b->_ownCount = 0;
    _ownSlots.clear();
    for (const Own& own : _own) {
        Rigidbody* b = _slots[static_cast<size_t>(own.slot)].body;
        if (b->_ownCount == 0) b->_ownBegin = static_cast<int>(_ownSlots.size());
        ++b->_ownCount;
        _ownSlots.push_back(own.slot);
    }
}

void PhysicsWorld::RefreshShapes(const int* own, int ownCount) {
    for (int k = 0; k < ownCount; ++k) {
        Slot& slot = _slots[static_cast<size_t>(own[k])];
        slot.shape = slot.collider->ComputeWorldShape();
        slot.bounds = slot.shape.WorldBounds();
    }
}

void PhysicsWorld::GatherSolidsNear(const Bounds& area, const int* own, int ownCount) {
    GridQuery(area, kSearchLive); // a dormant slot rests with a sleeping dynamic body: never a solid
    _solids.clear();
    for (int k : _query) {
        const Slot& slot = _slots[static_cast<size_t>(k)];
        if (slot.trigger || (slot.body && !slot.body->_isKinematic)) continue;
        if (!slot.bounds.Intersects(area)) continue;
        // Solids on layers none of the body's colliders meets (walkers, for a note) are left
        // out before any contact pass looks at them.
        bool meets = false;
        for (int j = 0; j < ownCount && !meets; ++j)
            meets = LayersCollide(_slots[static_cast<size_t>(own[j])].layer, slot.layer);
        if (meets) _solids.push_back(k);
    }
    // Contacts are resolved in registration order, whatever the grid's order.
    std::sort(_solids.begin(), _solids.end(), [this](int l, int r) {
        return _slots[static_cast<size_t>(l)].order < _slots[static_cast<size_t>(r)].order;
    });
}

void PhysicsWorld::StepBody(Rigidbody& b, float dt) {
    Vector3 acceleration = b._pendingAcceleration + (b._useGravity ? gravity : Vector3(0.0f));
    b._velocity += acceleration * dt;
    b._angularVelocity += b._pendingAngularAcceleration * dt;
    b._pendingAcceleration = b._pendingAngularAcceleration = Vector3(0.0f);
    b._velocity *= 1.0f / (1.0f + std::max(0.0f, b.drag) * dt);
    b._angularVelocity *= 1.0f / (1.0f + std::max(0.0f, b.angularDrag) * dt);
    const float spin = glm::length(b._angularVelocity);
    if (b.maxAngularVelocity >= 0.0f && spin > b.maxAngularVelocity) b._angularVelocity *= b.maxAngularVelocity / spin;

    const float travel = glm::length(b._velocity) * dt;
    const int substeps = std::clamp(static_cast<int>(std::ceil(travel / kMaxTravelPerSubstep)), 1, kMaxSubsteps);
    const float h = dt / static_cast<float>(substeps);
    const int* own = b._ownCount > 0 ? &_ownSlots[static_cast<size_t>(b._ownBegin)] : nullptr;
    if (own) {
        Bounds reach = _slots[static_cast<size_t>(own[0])].bounds;
        for (int k = 1; k < b._ownCount; ++k) reach = Union(reach, _slots[static_cast<size_t>(own[k])].bounds);
        GatherSolidsNear(Grown(reach, travel + kSolidSearchMargin), own, b._ownCount);
    }
    Transform& t = b.GetTransform();
    _touched.clear();
    for (int s = 0; s < substeps; ++s) {
        t.SetPosition(t.Position() + b._velocity * h);
        Rotate(t, b._angularVelocity, h);
        if (!own) continue;
        RefreshShapes(own, b._ownCount);
        ResolveContacts(b, own, b._ownCount);
    }
    b._contactCount = static_cast<int>(_touched.size());
    if (!_touched.empty()) b._angularVelocity *= kContactSpinKeep;
}

bool PhysicsWorld::ResolveContacts(Rigidbody& b, const int* own, int ownCount) {
    Vector3 shift(0.0f);
    bool any = false;
    for (int pass = 0; pass < std::max(1, solverIterations); ++pass) {
        bool moved = false;
        for (int k = 0; k < ownCount; ++k) {
            for (int s : _solids) {
                Slot& mine = _slots[static_cast<size_t>(own[k])];
                const Slot& other = _slots[static_cast<size_t>(s)];
                if (!LayersCollide(mine.layer, other.layer) || !mine.bounds.Intersects(other.bounds)) continue;
                const auto contact = FindContact(mine.shape, other.shape);
                if (!contact) continue;
                any = true;
                if (std::find(_touched.begin(), _touched.end(), s) == _touched.end()) _touched.push_back(s);
                const Vector3 n = contact->normal;
                if (n.y >= kGroundNormalY) b._grounded = true;
                if (const float push = contact->depth - kContactSlop; push > 0.0f) {
                    const Vector3 offset = n * push;
                    for (int j = 0; j < ownCount; ++j) {
                        Slot& part = _slots[static_cast<size_t>(own[j])];
                        part.shape.Translate(offset);
                        part.bounds.center += offset;
                    }
                    shift += offset;
                    moved = true;
                }
                // Stop the motion into the surface; friction takes sliding speed in
                // proportion to the speed stopped.
                const float into = glm::dot(b._velocity, n);
                if (into < 0.0f) {
                    const Vector3 along = b._velocity - n * into;
                    const float slide = glm::length(along);
                    const float lost = friction * -into;
                    b._velocity = slide > lost ? along * ((slide - lost) / slide) : Vector3(0.0f);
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

void PhysicsWorld::WakeSleepersNear(const Bounds& area, int layer) {
    if (layer == kAnyLayer) {
        GridQuery(area);
    } else {
        unsigned grids = 0;
        if (GridMeetsLayer(_grids[kLiveGrid], layer)) grids |= kSearchLive;
        if (GridMeetsLayer(_grids[kDormantGrid], layer)) grids |= kSearchDormant;
        if (GridMeetsLayer(_grids[kTriggerGrid], layer)) grids |= kSearchTriggers;
        if (grids == 0) return;
        GridQuery(area, grids);
    }
    for (int k : _query) {
        const Slot& slot = _slots[static_cast<size_t>(k)];
        if (!slot.body || !slot.body->_sleeping || !slot.bounds.Intersects(area)) continue;
        if (layer != kAnyLayer && !LayersCollide(slot.layer, layer)) continue;
        Wake(*slot.body);
    }
}

void PhysicsWorld::WakeSleepersTouched(const Bounds& area, const WorldShape& before, const WorldShape& after,
                                       int layer) {
    // A walker passes through whole grids of layers it does not meet (patients over the
    // resting notes) without reading their cells.
    unsigned grids = 0;
    if (GridMeetsLayer(_grids[kLiveGrid], layer)) grids |= kSearchLive;
    if (GridMeetsLayer(_grids[kDormantGrid], layer)) grids |= kSearchDormant;
    if (grids == 0) return;
    GridQuery(area, grids);
    for (int k : _query) {
        const Slot& slot = _slots[static_cast<size_t>(k)];
        if (!slot.body || !slot.body->_sleeping || slot.trigger || !slot.bounds.Intersects(area)) continue;
        if (!LayersCollide(slot.layer, layer)) continue;
        if (ShapesOverlap(slot.shape, after) || ShapesOverlap(slot.shape, before)) Wake(*slot.body);
    }
}

void PhysicsWorld::UpdateTriggers() {
    // Only pairs with a side that moved (or whose body is awake) are looked at; a contact
    // between two resting sides stays as it was.
    _pairs.clear();
    // A kinematic body's collider whose shape, body, layer and trigger switch stayed as they
    // were (a patient standing in the queue or lying on a bed, the nurse at rest) keeps its
    // contacts with sides that stayed as they were too: they are carried over, with their
    // Stay events, without a search or a shape test. A side that moved still searches and
    // finds its pairs with a held side. A change of the layer matrix holds nothing back.
    const bool matrixSteady = _matrixChanges == _matrixChangesSeen;
    _matrixChangesSeen = _matrixChanges;
    bool anyHeld = false;
    for (const int i : _stepSlots) {
        const Slot& a = _slots[static_cast<size_t>(i)];
        if (!a.collider) continue;
        a.collider->_held =
            matrixSteady && a.collider->_moving && a.body && a.body->_isKinematic && !a.changed && !a.fresh;
        anyHeld = anyHeld || a.collider->_held;
    }
    if (anyHeld)
        _triggers.VisitOpen([this](const TriggerTracker::Pair& p) {
            const Collider& a = *p.a;
            const Collider& b = *p.b;
            if (a._slot < 0 || b._slot < 0 || !(a._held || b._held)) return;
            if ((a._moving && !a._held) || (b._moving && !b._held)) return; // that side searches
            _pairs.push_back(p);
        });
    for (const int i : _stepSlots) {
        const Slot& a = _slots[static_cast<size_t>(i)];
        if (!a.collider || !a.collider->_moving || a.collider->_held) continue;
        // A pair needs a trigger: a solid looks only among the triggers, and finds no
        // pair of two solids to pass over, resting or not.
        GridQuery(a.bounds, a.trigger ? kSearchAll : kSearchTriggers);
        for (int k : _query) {
            if (k == i) continue;
            const Slot& b = _slots[static_cast<size_t>(k)];
            if (b.collider->_moving && !b.collider->_held && b.order < a.order) continue; // found from b's side
            if (!a.trigger && !b.trigger) continue;
            if (!a.body && !b.body) continue;         // two static volumes never notice each other
            if (a.body && a.body == b.body) continue; // parts of one body
            if (!LayersCollide(a.layer, b.layer) || !a.bounds.Intersects(b.bounds)) continue;
            if (!ShapesOverlap(a.shape, b.shape)) continue;
            if (a.order < b.order)
                _pairs.push_back({a.collider, b.collider});
            else
                _pairs.push_back({b.collider, a.collider});
        }
    }
    std::sort(_pairs.begin(), _pairs.end(), [](const TriggerTracker::Pair& l, const TriggerTracker::Pair& r) {
        return l.a->_order != r.a->_order ? l.a->_order < r.a->_order : l.b->_order < r.b->_order;
    });
    _gathering = false;
    _triggers.Step(_pairs);
}

// --- The grids --------------------------------------------------------------------

void PhysicsWorld::GridInsert(int index, unsigned char grid) {
    Slot& slot = _slots[static_cast<size_t>(index)];
    Grid& g = _grids[grid];
    const Vector3 lo = slot.bounds.Min(), hi = slot.bounds.Max();
    slot.cellX0 = CellOf(lo.x);
    slot.cellZ0 = CellOf(lo.z);
    slot.cellX1 = CellOf(hi.x);
    slot.cellZ1 = CellOf(hi.z);
    const long long cells =
        static_cast<long long>(slot.cellX1 - slot.cellX0 + 1) * static_cast<long long>(slot.cellZ1 - slot.cellZ0 + 1);
    slot.inGrid = true;
    slot.grid = grid;
    ++g.count;
    CountLayer(g, slot.layer, 1);
    slot.large = !std::isfinite(lo.x + lo.z + hi.x + hi.z) || cells > kMaxCellsPerCollider ||
                 !g.Cover(slot.cellX0, slot.cellZ0, slot.cellX1, slot.cellZ1);
    if (slot.large) {
        g.large.push_back(index);
        return;
    }
    for (int x = slot.cellX0; x <= slot.cellX1; ++x)
        for (int z = slot.cellZ0; z <= slot.cellZ1; ++z) {
            std::vector<int>& list = *g.Cell(x, z);
            // A cell that lists anything soon lists several (notes land in heaps): room for
            // a few at once, rather than growing one at a time through the step.
            if (list.capacity() == 0) list.reserve(kCellListRoom);
            list.push_back(index);
        }
}

void PhysicsWorld::GridPlace(int index, unsigned char grid) {
    Slot& slot = _slots[static_cast<size_t>(index)];
    if (slot.inGrid && slot.grid == grid && !slot.large) {
        // Most moves stay within the cells the slot is listed in already.
        const Vector3 lo = slot.bounds.Min(), hi = slot.bounds.Max();
        if (std::isfinite(lo.x + lo.z + hi.x + hi.z) && CellOf(lo.x) == slot.cellX0 && CellOf(lo.z) == slot.cellZ0 &&
            CellOf(hi.x) == slot.cellX1 && CellOf(hi.z) == slot.cellZ1)
            return;
    }
    GridRemove(index);
    GridInsert(index, grid);
}

void PhysicsWorld::GridRemove(int index) {
    Slot& slot = _slots[static_cast<size_t>(index)];
    if (!slot.inGrid) return;
    slot.inGrid = false;
    Grid& g = _grids[slot.grid];
    --g.count;
    CountLayer(g, slot.layer, -1);
    auto drop = [index](std::vector<int>& list) {
        auto it = std::find(list.begin(), list.end(), index);
        if (it == list.end()) return;
        *it = list.back();
        list.pop_back();
    };
    if (slot.large) {
        drop(g.large);
        return;
    }
    for (int x = slot.cellX0; x <= slot.cellX1; ++x)
        for (int z = slot.cellZ0; z <= slot.cellZ1; ++z)
            if (std::vector<int>* list = g.Cell(x, z)) drop(*list);
}

bool PhysicsWorld::Grid::Cover(int cellX0, int cellZ0, int cellX1, int cellZ1) {
    if (nx > 0 && cellX0 >= x0 && cellZ0 >= z0 && cellX1 < x0 + nx && cellZ1 < z0 + nz) return true;
    const long long lowX = nx > 0 ? std::min<long long>(x0, cellX0 - kGridGrowth) : cellX0 - kGridGrowth;
    const long long lowZ = nz > 0 ? std::min<long long>(z0, cellZ0 - kGridGrowth) : cellZ0 - kGridGrowth;
    const long long highX = nx > 0 ? std::max<long long>(x0 + nx - 1, cellX1 + kGridGrowth) : cellX1 + kGridGrowth;
    const long long highZ = nz > 0 ? std::max<long long>(z0 + nz - 1, cellZ1 + kGridGrowth) : cellZ1 + kGridGrowth;
    if (highX - lowX + 1 > kMaxGridSide || highZ - lowZ + 1 > kMaxGridSide) return false;
    const int newX0 = static_cast<int>(lowX), newZ0 = static_cast<int>(lowZ);
    const int newNx = static_cast<int>(highX - lowX + 1), newNz = static_cast<int>(highZ - lowZ + 1);
    std::vector<std::vector<int>> grown(static_cast<size_t>(newNx) * static_cast<size_t>(newNz));
    for (int x = 0; x < nx; ++x)
        for (int z = 0; z < nz; ++z)
            grown[static_cast<size_t>(x + x0 - newX0) * static_cast<size_t>(newNz) + static_cast<size_t>(z + z0 - newZ0)] =
                std::move(cells[static_cast<size_t>(x) * static_cast<size_t>(nz) + static_cast<size_t>(z)]);
    cells.swap(grown);
    x0 = newX0;
    z0 = newZ0;
    nx = newNx;
    nz = newNz;
    return true;
}

void PhysicsWorld::GridMove(int index, unsigned char grid) {
    const Slot& slot = _slots[static_cast<size_t>(index)];
    if (!slot.inGrid || slot.grid == grid) return;
    GridRemove(index);
    GridInsert(index, grid); // same bounds, so the same cells
}

void PhysicsWorld::GridQuery(const Bounds& area, unsigned grids) {
    _query.clear();
    ++_queryMark;
    if (grids & kSearchLive) GridQueryOne(_grids[kLiveGrid], kLiveGrid, area);
    if (grids & kSearchDormant) GridQueryOne(_grids[kDormantGrid], kDormantGrid, area);
    if (grids & kSearchTriggers) GridQueryOne(_grids[kTriggerGrid], kTriggerGrid, area);
}

void PhysicsWorld::GridQueryOne(const Grid& grid, unsigned char id, const Bounds& area) {
    if (grid.count == 0) return;
    auto take = [this](int k) {
        Slot& slot = _slots[static_cast<size_t>(k)];
        if (slot.queryMark == _queryMark) return;
        slot.queryMark = _queryMark;
        _query.push_back(k);
    };
    for (int k : grid.large) take(k);
    const Vector3 lo = area.Min(), hi = area.Max();
    const bool finite = std::isfinite(lo.x + lo.z + hi.x + hi.z);
    // Cells outside the block list nothing.
    const int x0 = finite ? std::max(CellOf(lo.x), grid.x0) : 0, z0 = finite ? std::max(CellOf(lo.z), grid.z0) : 0;
    const int x1 = finite ? std::min(CellOf(hi.x), grid.x0 + grid.nx - 1) : -1;
    const int z1 = finite ? std::min(CellOf(hi.z), grid.z0 + grid.nz - 1) : -1;
    const long long cells = x1 < x0 || z1 < z0 ? 0 : static_cast<long long>(x1 - x0 + 1) * static_cast<long long>(z1 - z0 + 1);
    if (!finite || cells > static_cast<long long>(_slots.size())) {
        // Wider than there are slots: reading every slot is cheaper than every cell.
        for (size_t k = 0; k < _slots.size(); ++k)
            if (_slots[k].collider && _slots[k].inGrid && _slots[k].grid == id) take(static_cast<int>(k));
        return;
    }
    for (int x = x0; x <= x1; ++x)
        for (int z = z0; z <= z1; ++z)
            for (int k : *grid.Cell(x, z)) take(k);
}

void PhysicsWorld::CountLayer(Grid& grid, int layer, int delta) {
    if (layer < 0 || layer >= LayerCount) {
        grid.oddLayers += delta;
        return;
    }
    int& count = grid.layerCounts[static_cast<size_t>(layer)];
    count += delta;
    const std::uint32_t bit = 1u << static_cast<unsigned>(layer);
    grid.layers = count > 0 ? (grid.layers | bit) : (grid.layers & ~bit);
}

bool PhysicsWorld::GridMeetsLayer(const Grid& grid, int layer) const {
    if (grid.count == 0) return false;
    if (grid.oddLayers > 0 || layer < 0 || layer >= LayerCount) return true;
    return (grid.layers & ~_ignoredLayers[static_cast<size_t>(layer)]) != 0;
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
    if (a < 0 || a >= LayerCount || b < 0 || b >= LayerCount) return true;
    return ((_ignoredLayers[static_cast<size_t>(a)] >> b) & 1u) == 0;
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (layerA < 0 || layerA >= LayerCount || layerB < 0 || layerB >= LayerCount) {
        Debug::LogError("IgnoreLayerCollision({}, {}): layers run from 0 to 31", layerA, layerB);
        return;
    }
    ++_matrixChanges;
    auto set = [&](int row, int bit) {
        const uint32_t mask = 1u << bit;
        auto& r = _ignoredLayers[static_cast<size_t>(row)];
        r = ignore ? (r | mask) : (r & ~mask);
    };
    set(layerA, layerB);
    set(layerB, layerA);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const { return !LayersCollide(layerA, layerB); }
