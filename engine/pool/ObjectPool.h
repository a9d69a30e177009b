#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

class Scene;

// Told of every copy a pool hands out or takes back, as it happens: after a spawn has
// switched it on, after a return has switched it off (before a copy beyond the capacity
// is destroyed). For watchers that keep an answer per copy and want to ask again only
// about the copies that moved. Held weakly by the PoolManager, so either may go first.
class PoolListener {
public:
    virtual ~PoolListener() = default;
    virtual void OnCopyMoved(GameObject& copy, bool out) = 0;
};

// The copies of one template: those handed out and those returned and kept for reuse.
// A returned copy is switched off, moved to the scene root and keeps its components'
// state; a reused one is placed and switched on again. Owned by the PoolManager; the
// copies themselves are owned by the scene.
class ObjectPool {
public:
    // Makes a fresh copy, under `parent` with the template's local placement, or at the
    // scene root; null (after logging) when the copy cannot be made.
    using Factory = std::function<GameObject*(Scene&, Transform* parent)>;
    // Puts a switched-off copy's template values back; false (after logging) when it cannot.
    using Reapply = std::function<bool(GameObject&)>;
    struct Copy;
    // Which pool's copy each object is, shared by all the pools of one manager so that
    // one look-up answers for any object.
    struct Owner {
        ObjectPool* pool = nullptr;
        Copy* copy = nullptr;
        // The copy's object's instance id and whether it is out, kept beside the look-up so
        // that asking about a copy reads the index alone: an entry left by a freed copy at
        // the same address has another id than the live object asked about.
        int id = 0;
        bool out = false;
    };
    using Index = std::unordered_map<const GameObject*, Owner>;
    using Listeners = std::vector<std::weak_ptr<PoolListener>>; // shared by a manager's pools

    ObjectPool(Scene& scene, std::string name, Factory factory, Index& index, const Listeners* listeners = nullptr);
    ~ObjectPool(); // its copies stay in the scene as plain objects
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // At a world position and rotation, with no parent.
    GameObject* Spawn(const Vector3& position, const Quaternion& rotation);
    // Under `parent`; worldPositionStays keeps the template's placement in world space,
    // otherwise the template's placement becomes local to the parent.
    GameObject* Spawn(Transform* parent, bool worldPositionStays);

    // Makes copies ahead so the first spawns reuse them.
    void Preload(int count);
    // Returned copies kept at most; a copy returned beyond it is destroyed. 0: no bound.
    void SetCapacity(int capacity) { _capacity = capacity; }
    // Keeps returned copies ready ahead of need, so a spawn seldom has to build one from
    // the template: when fewer than max(minimumReady, an eighth of those handed out) are
    // ready, TopUp makes copies until twice that many are, a few per call. Growing by a
    // share of what is out keeps the building rare however many copies the game holds,
    // as a vector's doubling does. 0 (the default): copies are made only when a spawn
    // finds none.
    void SetGrowAhead(int minimumReady) { _growAheadMinimum = minimumReady > 0 ? minimumReady : 0; }
    // Copies come back as new objects, for things others keep track of one by one (a
    // patient): a returned copy is retired (Scene::Retire: everything that held it lets go,
    // its routines and delayed calls end, as at a destroy), and a reused one is renewed
    // (Scene::Renew: new ids and the newest creation order), has `reapply` put its
    // template's values back, and then wakes, enables and starts as a fresh copy does.
    // A copy `reapply` refuses is destroyed and a fresh one built in its place.
    void SetFreshOnReuse(Reapply reapply) { _reapply = std::move(reapply); }
    [[nodiscard]] bool FreshOnReuse() const { return static_cast<bool>(_reapply); }
    // One amortised step of the growth ahead (the manager calls it once a frame): at most
    // kTopUpPerStep new copies, only while the pool is below its low mark or refilling.
    void TopUp();
    static constexpr int kTopUpPerStep = 4; // copies built per frame: a few, so no frame spikes

    [[nodiscard]] const std::string& Name() const { return _name; }
    [[nodiscard]] int SpawnedCount() const;  // handed out and alive
    [[nodiscard]] int ReturnedCount() const; // kept for reuse

    struct Copy {
        GameObject* object = nullptr;
        std::weak_ptr<const char> alive;
        Vector3 localPosition{0.0f}; // the template's placement, restored on reuse
        Quaternion localRotation = Math::Identity();
        Vector3 localScale{1.0f};
        std::uint64_t made = 0; // making order, 1 up; the earliest made returned copy is reused first
        bool out = false;       // handed out, not returned yet
        long generation = 0;    // spawns so far; a delayed return only applies to its own spawn
    };

private:
    friend class PoolManager;

    Copy* Take(Transform* parent, bool worldPositionStays, bool atRoot);
    void Return(Copy& copy);
    // Makes one returned copy at the root; false when the factory could not.
    bool MakeReady();
    // Forgets copies that something else destroyed.
    void DropDead();
    [[nodiscard]] bool IsDead(const Copy& copy) const;
    void AddReady(Copy& copy);
    // A fresh-on-reuse pool's reused copy made new; false when its template refused it.
    bool MakeNew(Copy& copy);
    // Returned copies wanted: the low mark of the growth ahead.
    [[nodiscard]] int LowMark() const;

    Copy& Keep(GameObject& object);
    void SetOut(Copy& copy, bool out); // the copy's and its index entry's
    void Tell(GameObject& copy, bool out) const;

    Scene& _scene;
    std::string _name;
    Factory _factory;
    Reapply _reapply; // empty: reused copies keep their state (see SetFreshOnReuse)
    Index& _index;
    const Listeners* _listeners;
    std::vector<std::unique_ptr<Copy>> _copies; // making order
    // The returned copies, latest made first, so the earliest made (the one reused) is at
    // the back; dead ones are skipped when they come up.
    std::vector<Copy*> _ready;
    std::uint64_t _nextMade = 1;
    int _capacity = 0;
    int _growAheadMinimum = 0;
    int _topUpTarget = 0; // returned copies the growth ahead is filling up to; 0: not filling
};
