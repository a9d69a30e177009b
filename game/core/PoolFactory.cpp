/*
 * Hands out pooled copies by kind. Each spawn overload finds the template through
 * SelectSpawnObject, takes a copy from the world's PoolManager and passes it through Finish, which
 * injects it and may schedule its return. Awake goes over the same table beforehand to configure
 * and fill the pools. A null result means that the kind has no usable entry or that the pool gave
 * no copy.
 */
#include "game/core/PoolFactory.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/pool/PoolManager.h"

void PoolFactory::Awake() {
    PoolManager& pools = PoolManager::For(GetWorld());
    for (size_t i = 0; i < items.size(); ++i) {
        const Items& item = items[i];
        // Looks only at the entries before i: for the kinds A, B, A the third is skipped.
        // SelectSpawnObject also stops at the first entry of a kind, so a later duplicate must not
        // change the pool's settings.
        const bool firstOfKind = std::none_of(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(i),
                                              [&](const Items& earlier) { return earlier.Name == item.Name; });
        if (!firstOfKind || !item.SpawnObject) continue;
        ObjectPool& pool = pools.PoolFor(item.SpawnObject);
        if (item.growAhead > 0) pool.SetGrowAhead(item.growAhead);
        // Tops the pool up to the preload figure: with preload 20 and 5 copies already returned,
        // 15 are made.
        if (item.preload > pool.ReturnedCount()) pool.Preload(item.preload - pool.ReturnedCount());
    }
}

GameObject* PoolFactory::SpawnObject(PoolsEnum pool, Transform* parent, const Vector3& localPosition,
                                     const Quaternion& localRotation, bool isWorldPos, float despawnSeconds) {
    std::shared_ptr<Template> prefab = SelectSpawnObject(pool);
    if (!prefab) return nullptr;
    GameObject* spawned = PoolManager::For(GetWorld()).Spawn(prefab, parent, isWorldPos);
    if (spawned) {
        // Written after the copy has its parent, so both values are relative to that parent and
        // replace whatever position and rotation isWorldPos led to.
        spawned->GetTransform().SetLocalPosition(localPosition);
        spawned->GetTransform().SetLocalRotation(localRotation);
    }
    return Finish(spawned, despawnSeconds);
}

GameObject* PoolFactory::SpawnObject(PoolsEnum pool, Transform* parent, bool isWorldPos, float despawnSeconds) {
    std::shared_ptr<Template> prefab = SelectSpawnObject(pool);
    if (!prefab) return nullptr;
    return Finish(PoolManager::For(GetWorld()).Spawn(prefab, parent, isWorldPos), despawnSeconds);
}

GameObject* PoolFactory::SpawnObject(PoolsEnum pool, const Vector3& position, const Quaternion& rotation,
                                     float despawnSeconds) {
    std::shared_ptr<Template> prefab = SelectSpawnObject(pool);
    if (!prefab) return nullptr;
    return Finish(PoolManager::For(GetWorld()).Spawn(prefab, position, rotation), despawnSeconds);
}

std::shared_ptr<Template> PoolFactory::SelectSpawnObject(PoolsEnum pool) {
    for (const Items& item : items) {
        if (item.Name != pool) continue;
        if (!item.SpawnObject)
            Debug::LogError("PoolFactory on '{}': the entry for {} has no SpawnObject template", GetGameObject().Name(),
                            EnumNames<PoolsEnum>::names[static_cast<int>(pool)]);
        else if (item.growAhead > 0) // also here: the table may have been set after Awake
            PoolManager::For(GetWorld()).PoolFor(item.SpawnObject).SetGrowAhead(item.growAhead);
        // Returns from the first matching entry even when its template is null; a later entry of
        // the same kind is not tried.
        return item.SpawnObject;
    }
    Debug::Log("Prefab null");
    return nullptr;
}

GameObject* PoolFactory::Finish(GameObject* spawned, float despawnSeconds) {
    if (!spawned) return nullptr;
    // Runs on every spawn, so a reused copy is injected again.
    InjectDependencies(*spawned);
    // Exactly 0 leaves the copy out until someone else returns it.
    if (despawnSeconds != 0.0f) DespawnObject(*spawned, despawnSeconds);
    return spawned;
}

void PoolFactory::InjectDependencies(GameObject& spawned) {
    if (!_objectResolver) {
        Debug::LogError("PoolFactory on '{}' is not injected yet; '{}' is handed out without its dependencies",
                        GetGameObject().Name(), spawned.Name());
        return;
    }
    _objectResolver->InjectGameObject(spawned);
}

void PoolFactory::DespawnObject(GameObject& spawned, float despawnSeconds) {
    PoolManager::For(GetWorld()).Despawn(&spawned, despawnSeconds);
}
