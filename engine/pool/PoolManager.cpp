#include "engine/pool/PoolManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

PoolManager& PoolManager::For(World& world) {
    if (auto* pools = world.GetSystem<PoolManager>()) return *pools;
    return world.AddSystem(std::make_unique<PoolManager>(world));
}

ObjectPool& PoolManager::CreatePool(const void* key, std::string name, ObjectPool::Factory factory) {
    auto& slot = _pools[key];
    if (slot) std::erase(_made, slot.get());
    slot.reset(); // the replaced pool forgets its copies before the new one lists any
    slot = std::make_unique<ObjectPool>(_world.GetScene(), std::move(name), std::move(factory), _owners, &_listeners);
    _made.push_back(slot.get());
    return *slot;
}

ObjectPool* PoolManager::FindPool(const void* key) const {
    auto it = _pools.find(key);
    return it == _pools.end() ? nullptr : it->second.get();
}

PoolManager::Owner PoolManager::FindOwner(const GameObject& object) const {
    auto it = _owners.find(&object);
    // The object is alive (the caller holds it), so the entry is its own exactly when the
    // ids agree; one left by a freed copy at the same address has another id.
    if (it == _owners.end() || it->second.id != object.GetInstanceID()) return {};
    return it->second;
}

bool PoolManager::IsSpawned(const GameObject& object) const {
    // The index's own record: a look-up in the pools reads no copy.
    return FindOwner(object).out;
}

void PoolManager::AddListener(std::weak_ptr<PoolListener> listener) {
    std::erase_if(_listeners, [](const std::weak_ptr<PoolListener>& l) { return l.expired(); });
    _listeners.push_back(std::move(listener));
}

void PoolManager::Despawn(GameObject* object, float delaySeconds) {
    if (!object) {
        Debug::LogWarning("Despawn: the object is null");
        return;
    }
    Owner owner = FindOwner(*object);
    if (!owner.copy) {
        Debug::LogWarning("Despawn: '{}' was not spawned from a pool; destroying it", object->Name());
        object->GetScene().Destroy(object, delaySeconds);
        return;
    }
    if (!owner.copy->out) {
        // A second return would hand one object to two holders.
        Debug::LogWarning("Despawn: '{}' is already back in pool '{}'", object->Name(), owner.pool->Name());
        return;
    }
    if (delaySeconds > 0.0f) {
        _pending.push_back(
            {object, object->LifetimeToken(), owner.copy->generation, _world.Time().time + delaySeconds});
        return;
    }
    owner.pool->Return(*owner.copy);
}

void PoolManager::AfterUpdate(World& world, float) {
    const double now = world.Time().time;
    // Returns are collected first: a copy's OnDisable may ask for more despawns.
    _due.clear();
    std::erase_if(_pending, [&](const PendingReturn& p) {
        if (p.alive.expired()) return true;
        if (p.dueTime > now + 1e-9) return false;
        _due.push_back(p);
        return true;
    });
    for (const PendingReturn& p : _due) {
        if (p.alive.expired()) continue;
        Owner owner = FindOwner(*p.object);
        // Returned (and maybe spawned again) since: this return belonged to an earlier spawn.
        if (!owner.copy || !owner.copy->out || owner.copy->generation != p.generation) continue;
        owner.pool->Return(*owner.copy);
    }
    _due.clear();
    // Pools that keep copies ahead of need build a few when they run low.
    for (ObjectPool* pool : _made) pool->TopUp();
}

void PoolManager::OnSceneUnloading(Scene&) {
    _pending.clear();
    _made.clear();
    _pools.clear();
    _owners.clear();
}
