/*
 * Spawns from a template by finding or making the pool keyed by its address, then letting that
 * pool place the copy.
 */
#include "engine/core/Log.h"
#include "engine/data/DataLoader.h"
#include "engine/pool/PoolManager.h"

// Kept apart from PoolManager.cpp: only code that spawns templates needs the data loader.

ObjectPool& PoolManager::PoolFor(const std::shared_ptr<Template>& prefab) {
    if (ObjectPool* pool = FindPool(prefab.get())) return *pool;
    // The factory shares ownership of the template, so it lives as long as its pool and no other
    // template can turn up at the address used as key.
    return CreatePool(prefab.get(), prefab->Name(),
                      [prefab](Scene& scene, Transform* parent) { return prefab->Instantiate(scene, parent); });
}

GameObject* PoolManager::Spawn(const std::shared_ptr<Template>& prefab, const Vector3& position,
                               const Quaternion& rotation) {
    if (!prefab) {
        Debug::LogError("Spawn: no template given");
        return nullptr;
    }
    return PoolFor(prefab).Spawn(position, rotation);
}

GameObject* PoolManager::Spawn(const std::shared_ptr<Template>& prefab, Transform* parent, bool worldPositionStays) {
    if (!prefab) {
        Debug::LogError("Spawn: no template given");
        return nullptr;
    }
    return PoolFor(prefab).Spawn(parent, worldPositionStays);
}
