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
// Each FixedStep (after the components' FixedUpdate): wake what was disturbed, apply
// MovePosition, integrate the awake dynamic bodies, push them out of what they hit, then
// deliver trigger events. Colliders and bodies register themselves when they switch on;
// they are visited in the order they first did (creation order for anything built
// active), so runs repeat exactly. Dynamic bodies do not collide with each other.
// Cost per step follows what moves: sleeping bodies and static colliders whose transform
// did not change keep their shapes, a uniform grid over the floor plan finds what lies
// near a moving shape, and scratch is kept between steps. Owned by the World.
class PhysicsWorld : public WorldSystem {
public:
    static constexpr int AllLayers = ~0;
    static constexpr int LayerCount = 32;
    static constexpr float GridCellSize = 2.0f; // metres: a few banknotes or one patient wide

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
    // Registered bodies that are awake (dynamic and stirring, or kinematic).
    [[nodiscard]] int AwakeBodyCount() const;
    [[nodiscard]] int BodyCount() const { return static_cast<int>(_bodies.size()); }

    // Called by colliders and bodies when they switch on and off.
    void OnColliderEnabled(Collider& collider);
    void OnColliderDisabled(Collider& collider);
    void OnBodyEnabled(Rigidbody& body);
    void OnBodyDisabled(Rigidbody& body);
    // Called by a sleeping body when something that may wake it was written: its velocity,
    // gravity or kinematic switch, a force or move, its transform.
    void OnSleeperStirred(Rigidbody& body);

private:
    // One registered collider. Its shape is as of the last step, refreshed when its
    // transform changed (never while its body sleeps).
    struct Slot {
        Collider* collider = nullptr; // null: a free slot
        Rigidbody* body = nullptr;    // active and enabled body it belongs to, or null
        WorldShape shape;
        Bounds bounds;
        std::uint64_t shapeChange = 0; // transform change count the shape was made at
        std::uint64_t order = 0;       // the collider's registration order
        int layer = 0;
        bool trigger = false;
        bool fresh = true;            // no shape made yet
        bool changed = false;         // its shape changed in this step
        bool lostBody = false;        // its body went away since the last step (its contacts need a new look)
        bool inGrid = false;
        unsigned char grid = 0;       // which grid lists it: kLiveGrid, kDormantGrid or kTriggerGrid
        bool large = false;           // too big for the grid; tested against every query
        int cellX0 = 0, cellZ0 = 0, cellX1 = -1, cellZ1 = -1; // the cells it is listed in
        std::uint32_t queryMark = 0;  // last query that listed it, so one query lists it once
    };
    // A dynamic body's solid collider for this step, grouped by body.
    struct Own {
        std::uint64_t bodyOrder = 0;
        std::uint64_t colliderOrder = 0;
        int slot = 0;
    };

    void ApplyWakes();
    void RefreshSlots(bool awakeBodiesOnly);
    void RefreshSlot(Slot& slot, int index);
    void GroupOwnColliders();
    void StepBody(Rigidbody& body, float dt);
    bool ResolveContacts(Rigidbody& body, const int* own, int ownCount);
    void RefreshShapes(const int* own, int ownCount);
    // The static and kinematic solids near `area` that one of the body's own colliders meets.
    void GatherSolidsNear(const Bounds& area, const int* own, int ownCount);
    void UpdateSleep(Rigidbody& body, float dt);
    void Wake(Rigidbody& body);
    // Sleepers near a solid on `layer` that appeared, moved or went away, on layers that
    // meet it (any layer when `layer` is kAnyLayer).
    void WakeSleepersNear(const Bounds& area, int layer);
    // Sleepers a moving kinematic solid pushes (its new shape meets theirs) or leaves (they
    // rested against its old one); those it only passes near sleep on.
    void WakeSleepersTouched(const Bounds& area, const WorldShape& before, const WorldShape& after, int layer);
    void UpdateTriggers();
    void ReleaseSlot(int index);
    // Which body a slot's collider belongs to, kept in step with the body's own slot list.
    void SetSlotBody(int index, Rigidbody* body);
    // A slot that must be looked at again by the step (its body woke or must be found again).
    void Revive(int index);
    // Slots the step visits: every registered one but those resting with a sleeping body.
    const std::vector<int>& LiveSlots();
    [[nodiscard]] bool ShouldWake(const Rigidbody& body) const;
    [[nodiscard]] bool LayersCollide(int a, int b) const;
    [[nodiscard]] std::vector<Collider*> QueryColliders(int layerMask, TriggerQuery triggers) const;

    // Three grids over the floor plan (x and z; height is not split): the live solids,
    // the dormant solids (resting notes by the thousand) and the triggers, live or not, so
    // a search passes over all it cannot use: a moving body's solid search reads only the
    // live solids, a moving solid's trigger search only the triggers.
    enum : unsigned char { kLiveGrid = 0, kDormantGrid = 1, kTriggerGrid = 2 };
    enum : unsigned {
        kSearchLive = 1u,
        kSearchDormant = 2u,
        kSearchTriggers = 4u,
        kSearchSolids = kSearchLive | kSearchDormant,
        kSearchAll = kSearchLive | kSearchDormant | kSearchTriggers,
    };
    // Cells are a dense block over the part of the plan in use, grown (with room to spare)
    // when a slot is listed outside it, so finding a cell is arithmetic, not a hash look-up.
    struct Grid {
        std::vector<std::vector<int>> cells; // slots listed per cell, row by row over x; emptied cells are kept
        int x0 = 0, z0 = 0;                  // the block's first cell
        int nx = 0, nz = 0;                  // its size in cells
        std::vector<int> large;              // slots too big for the grid, or too far out for its block
        int count = 0;                       // slots listed
        std::array<int, LayerCount> layerCounts{}; // slots listed per layer
        std::uint32_t layers = 0;            // bit l: some listed slot is on layer l
        int oddLayers = 0;                   // slots listed on a layer outside 0..31 (they meet every layer)

        [[nodiscard]] std::vector<int>* Cell(int x, int z) {
            if (x < x0 || z < z0 || x >= x0 + nx || z >= z0 + nz) return nullptr;
            return &cells[static_cast<size_t>(x - x0) * static_cast<size_t>(nz) + static_cast<size_t>(z - z0)];
        }
        [[nodiscard]] const std::vector<int>* Cell(int x, int z) const { return const_cast<Grid*>(this)->Cell(x, z); }
        // Makes the block cover the cells; false when that would make it too big.
        bool Cover(int cellX0, int cellZ0, int cellX1, int cellZ1);
    };
    void GridInsert(int index, unsigned char grid);
    // The grid a live slot belongs in.
    [[nodiscard]] static unsigned char LiveGridOf(const Slot& slot) { return slot.trigger ? kTriggerGrid : kLiveGrid; }
    // Lists the slot in the grid for its present bounds; nothing to do while they stay in its cells.
    void GridPlace(int index, unsigned char grid);
    void GridRemove(int index);
    // Moves a listed slot to the other grid as it turns dormant or live again.
    void GridMove(int index, unsigned char grid);
    // Registered slots of the searched grids whose cells meet the area (and every large
    // one), each once, into _query.
    void GridQuery(const Bounds& area, unsigned grids = kSearchAll);
    void GridQueryOne(const Grid& grid, unsigned char id, const Bounds& area);
    // Whether the grid lists a slot whose layer meets `layer`: a search that can only find
    // what meets it passes over a grid of layers it passes through (walkers over notes).
    [[nodiscard]] bool GridMeetsLayer(const Grid& grid, int layer) const;
    static void CountLayer(Grid& grid, int layer, int delta);
    static constexpr int kAnyLayer = -1;

    World* _world = nullptr; // the world whose scene queries search; learned from the step or a collider
    std::array<uint32_t, LayerCount> _ignoredLayers{}; // bit b of row a: layers a and b ignore each other
    std::uint64_t _matrixChanges = 0;     // changes of _ignoredLayers
    std::uint64_t _matrixChangesSeen = 0; // as of the last trigger pass
    std::vector<Rigidbody*> _bodies;                   // registered, in registration order
    std::vector<Slot> _slots;                          // registered colliders (and free slots)
    std::vector<int> _freeSlots;
    // Per slot: kSlotFree, kSlotLive, or kSlotDormant (resting with its sleeping body, left
    // out of every pass until the body wakes). A byte each, so listing the live ones is cheap.
    enum : unsigned char { kSlotFree = 0, kSlotLive = 1, kSlotDormant = 2 };
    std::vector<unsigned char> _slotState;
    std::vector<int> _live;  // live slots in index order, remade when _liveStale
    // This step's slots past its first refresh: those with a body or a changed shape, and
    // any turned live or registered later in the step (listed while _gathering).
    std::vector<int> _stepSlots;
    bool _gathering = false;
    bool _liveStale = true;
    std::vector<Rigidbody*> _awake; // this step's awake bodies in registration order
    std::vector<Rigidbody*> _stirred; // sleepers to look at in the next step's wake check
    bool _awakeUnsorted = false;    // a body woke after the list was made
    std::array<Grid, 3> _grids; // kLiveGrid, kDormantGrid, kTriggerGrid
    std::uint32_t _queryMark = 0;
    std::uint64_t _nextOrder = 1;
    // Scratch, kept between steps so a steady step allocates nothing.
    std::vector<int> _query;
    WorldShape _walkedFrom; // a walking solid's shape before this step's move
    std::vector<int> _solids;
    std::vector<int> _touched;
    std::vector<Own> _own;
    std::vector<int> _ownSlots;
    std::vector<TriggerTracker::Pair> _pairs;
    TriggerTracker _triggers;
};
