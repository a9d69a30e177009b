/*
 * Hands out and takes back reusable copies of one template. Spawning goes through Take, which pops
 * a kept copy or has the factory build one, and the object is switched on once it is placed.
 * Return ends in AddReady or, beyond the capacity, in a destroy. The scene may destroy a copy
 * behind the pool's back, so records carry lifetime tokens and DropDead forgets the stale ones.
 * SetOut writes the shared index along with the record, as the manager reads the index.
 */
#include "engine/pool/ObjectPool.h"

#include <algorithm>

#include "engine/core/Scene.h"

ObjectPool::ObjectPool(Scene& scene, std::string name, Factory factory, Index& index, const Listeners* listeners)
    : _scene(scene), _name(std::move(name)), _factory(std::move(factory)), _index(index), _listeners(listeners) {}

void ObjectPool::Tell(GameObject& copy, bool out) const {
    if (!_listeners) return;
    for (const std::weak_ptr<PoolListener>& listener : *_listeners)
        if (const std::shared_ptr<PoolListener> alive = listener.lock()) alive->OnCopyMoved(copy, out);
}

ObjectPool::~ObjectPool() {
    // An address may since have been taken by another pool's copy, so only entries that still
    // point at this pool's record go.
    for (const auto& copy : _copies) {
        auto it = _index.find(copy->object);
        if (it != _index.end() && it->second.copy == copy.get()) _index.erase(it);
    }
}

GameObject* ObjectPool::Spawn(const Vector3& position, const Quaternion& rotation) {
    Copy* copy = Take(nullptr, true, true);
    if (!copy) return nullptr;
    Transform& t = copy->object->GetTransform();
    t.SetPosition(position);
    t.SetRotation(rotation);
    copy->object->SetActive(true);
    Tell(*copy->object, true);
    return copy->object;
}

GameObject* ObjectPool::Spawn(Transform* parent, bool worldPositionStays) {
    Copy* copy = Take(parent, worldPositionStays, false);
    if (!copy) return nullptr;
    copy->object->SetActive(true);
    Tell(*copy->object, true);
    return copy->object;
}

void ObjectPool::Preload(int count) {
    for (int i = 0; i < count; ++i)
        if (!MakeReady()) return;
}

bool ObjectPool::MakeReady() {
    GameObject* object = _factory(_scene, nullptr);
    if (!object) return false;
    Copy& copy = Keep(*object);
    object->SetActive(false);
    AddReady(copy);
    return true;
}

bool ObjectPool::IsDead(const Copy& copy) const {
    // The token is asked first: once it has expired, the object pointer must not be followed.
    return copy.alive.expired() || copy.object->IsDestroyed() || _scene.IsDestroyPending(*copy.object);
}

void ObjectPool::AddReady(Copy& copy) {
    // Keeps the list in falling making order: with 7, 5, 2 ready, a returned 4 goes in before 2,
    // and Take, popping from the back, still reuses 2 first.
    const auto at = std::lower_bound(_ready.begin(), _ready.end(), copy.made,
                                     [](const Copy* c, std::uint64_t made) { return c->made > made; });
    _ready.insert(at, &copy);
}

int ObjectPool::LowMark() const {
    // An eighth: the ready copies cost an idle object each, and the growth is still rare.
    const int out = static_cast<int>(_copies.size() - _ready.size());
    return std::max(_growAheadMinimum, out / 8);
}

void ObjectPool::TopUp() {
    if (_growAheadMinimum == 0) return;
    // The target is fixed when a refill starts. With a minimum of 4, 80 out and 9 ready, the mark
    // is 10, the target 20, and the 11 missing copies take three calls (4, 4, 3) if nothing else
    // changes.
    if (_topUpTarget == 0) {
        if (static_cast<int>(_ready.size()) >= LowMark()) return;
        _topUpTarget = 2 * LowMark();
        if (_capacity > 0) _topUpTarget = std::min(_topUpTarget, _capacity);
        DropDead(); // the ready count below should not hold copies destroyed by others
    }
    for (int n = 0; n < kTopUpPerStep && static_cast<int>(_ready.size()) < _topUpTarget; ++n) {
        if (!MakeReady()) {
            _topUpTarget = 0; // the factory has said why; the next low mark tries again
            return;
        }
    }
    if (static_cast<int>(_ready.size()) >= _topUpTarget) _topUpTarget = 0;
}

ObjectPool::Copy* ObjectPool::Take(Transform* parent, bool worldPositionStays, bool atRoot) {
    Copy* copy = nullptr;
    while (!_ready.empty() && !copy) {
        Copy* candidate = _ready.back();
        _ready.pop_back();
        if (IsDead(*candidate)) continue; // forgotten at the next DropDead
        if (_reapply && !MakeNew(*candidate)) continue;
        copy = candidate;
    }
    if (copy) {
        Transform& t = copy->object->GetTransform();
        // A kept copy sits at the root, where local is world, so setting the placement before
        // SetParent lets worldPositionStays choose whether it holds in the world or under the
        // parent.
        t.SetLocalPosition(copy->localPosition);
        t.SetLocalRotation(copy->localRotation);
        t.SetLocalScale(copy->localScale);
        if (!atRoot) t.SetParent(parent, worldPositionStays);
    } else {
        DropDead();
        // A fresh copy under a parent with worldPositionStays is made at the root and
        // then moved, exactly as a reused one is.
        const bool madeUnderParent = !atRoot && !worldPositionStays;
        GameObject* object = _factory(_scene, madeUnderParent ? parent : nullptr);
        if (!object) return nullptr;
        copy = &Keep(*object);
        if (!atRoot && worldPositionStays) object->GetTransform().SetParent(parent, true);
    }
    SetOut(*copy, true);
    // A delayed return queued at generation 3 is skipped by the manager once this copy has been
    // returned and spawned again as 4.
    copy->generation++;
    return copy;
}

bool ObjectPool::MakeNew(Copy& copy) {
    GameObject& object = *copy.object;
    _scene.Renew(object);
    const auto it = _index.find(&object);
    // Renew changed the instance id; with the old one left here, FindOwner would disown the copy
    // and Despawn would destroy it.
    if (it != _index.end() && it->second.copy == &copy) it->second.id = object.GetInstanceID();
    if (_reapply(object)) return true;
    _scene.Destroy(&object); // the template has said why; a fresh copy takes its place
    // The counts do not ask about pending destroys, so the token is dropped to take the record out
    // of them at once.
    copy.alive.reset();
    return false;
}

ObjectPool::Copy& ObjectPool::Keep(GameObject& object) {
    // Held by pointer, so the record keeps its address as _copies grows; the index and _ready
    // point at it.
    auto made = std::make_unique<Copy>();
    made->object = &object;
    made->alive = object.LifetimeToken();
    made->localPosition = object.GetTransform().LocalPosition();
    made->localRotation = object.GetTransform().LocalRotation();
    made->localScale = object.GetTransform().LocalScale();
    made->made = _nextMade++;
    Copy& copy = *made;
    _index[&object] = {this, &copy, object.GetInstanceID(), false}; // a freed copy's address may come back as a new object
    _copies.push_back(std::move(made));
    return copy;
}

void ObjectPool::SetOut(Copy& copy, bool out) {
    copy.out = out;
    const auto it = _index.find(copy.object);
    if (it != _index.end() && it->second.copy == &copy) it->second.out = out;
}

void ObjectPool::Return(Copy& copy) {
    // Marked first: if switching off runs code that despawns this copy again, the manager finds it
    // already back and refuses.
    SetOut(copy, false);
    copy.object->SetActive(false);
    // Kept at the root, so destroying the holder's object does not take the copy along.
    copy.object->GetTransform().SetParent(nullptr, true);
    if (_reapply) {
        _scene.Retire(*copy.object);
        copy.alive = copy.object->LifetimeToken();
    }
    Tell(*copy.object, false);
    // This copy already counts as returned here: with a capacity of 10, the tenth is kept and the
    // eleventh destroyed.
    if (_capacity > 0 && ReturnedCount() > _capacity) {
        _scene.Destroy(copy.object);
        copy.alive.reset();
        return;
    }
    AddReady(copy);
}

void ObjectPool::DropDead() {
    // _ready goes first, as it points at records the second erase frees.
    std::erase_if(_ready, [this](const Copy* c) { return IsDead(*c); });
    std::erase_if(_copies, [this](const auto& c) {
        const bool dead = IsDead(*c);
        if (dead) {
            auto it = _index.find(c->object);
            if (it != _index.end() && it->second.copy == c.get()) _index.erase(it);
        }
        return dead;
    });
}

int ObjectPool::SpawnedCount() const {
    return static_cast<int>(std::count_if(_copies.begin(), _copies.end(), [](const auto& c) {
        return c->out && !c->alive.expired() && !c->object->IsDestroyed();
    }));
}

int ObjectPool::ReturnedCount() const {
    return static_cast<int>(std::count_if(_copies.begin(), _copies.end(), [](const auto& c) {
        return !c->out && !c->alive.expired() && !c->object->IsDestroyed();
    }));
}
