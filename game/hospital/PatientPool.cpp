/*
 * Finds or creates one object pool per patient template and sends spawning, preloading and release
 * through it. The template's address is the pool's key, so callers that hold the same template
 * share its pool.
 */
#include "game/hospital/PatientPool.h"

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/data/DataLoader.h"
#include "engine/pool/PoolManager.h"

namespace PatientPool {

namespace {
ObjectPool& PoolOf(World& world, const std::shared_ptr<Template>& patient) {
    PoolManager& pools = PoolManager::For(world);
    if (ObjectPool* pool = pools.FindPool(patient.get())) return *pool;
    // The callbacks keep their own shared_ptr to the template, so its address stays valid as the
    // key while the pool holds them.
    ObjectPool& pool =
        pools.CreatePool(patient.get(), "patients " + patient->Name(),
                         [patient](Scene& scene, Transform* under) { return patient->Instantiate(scene, under); });
    pool.SetFreshOnReuse([patient](GameObject& copy) { return patient->Reapply(copy); });
    return pool;
}
} // namespace

GameObject* Spawn(World& world, const std::shared_ptr<Template>& patient, Transform* parent, bool reuse) {
    if (!reuse) return patient->Instantiate(world.GetScene(), parent);
    return PoolOf(world, patient).Spawn(parent, false);
}

void Preload(World& world, const std::shared_ptr<Template>& patient, int count) {
    PoolOf(world, patient).Preload(count);
}

void Release(World& world, GameObject& patient) {
    if (patient.IsDestroyed() || world.GetScene().IsDestroyPending(patient)) return;
    PoolManager& pools = PoolManager::For(world);
    // Asked before the active check below, so a patient handed out by a pool goes back even if it
    // was switched off meanwhile.
    if (pools.IsSpawned(patient)) {
        pools.Despawn(&patient);
        return;
    }
    // Switched off: already back in its pool.
    if (!patient.ActiveSelf()) return;
    world.GetScene().Destroy(&patient);
}

} // namespace PatientPool
