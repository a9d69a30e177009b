#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/data/DataLoader.h"
#include "engine/di/IObjectResolver.h"
#include "game/core/IPoolFactory.h"

// One entry of the pool factory's table: the kind, the template its pool copies, and
// the pool's setting (scene content).
struct Items {
    PoolsEnum Name = PoolsEnum::CoinUI;
    std::shared_ptr<Template> SpawnObject;
    // Copies kept ready ahead of need, at least (ObjectPool::SetGrowAhead); 0: a copy is
    // built only when a spawn finds none ready.
    int growAhead = 0;
    // Copies made while the scene loads (ObjectPool::Preload), so the spawns of a normal
    // session find them ready instead of building them during play; 0: none.
    int preload = 0;

    static void Describe(FieldList<Items>& f) {
        f.Field("Name", &Items::Name)
            .Field("SpawnObject", &Items::SpawnObject)
            .Field("growAhead", &Items::growAhead, FieldRange::AtLeast(0))
            .Field("preload", &Items::preload, FieldRange::Between(0, 10000));
    }
};

// Maps each kind of pooled object to its pool, spawns copies and injects every copy it
// hands out. Registered in the scene, exposed only as IPoolFactory. The pools belong to
// the world's PoolManager.
class PoolFactory : public Component, public IPoolFactory {
public:
    static void Describe(FieldList<PoolFactory>& f) { f.Field("items", &PoolFactory::items); }
    // No injection method: the resolver itself is what this component needs.
    void Inject(IObjectResolver& resolver) override { _objectResolver = &resolver; }
    // Hands each kind's pool setting to its pool (again at each spawn of the kind) and makes
    // the copies it preloads.
    void Awake() override;

    GameObject* SpawnObject(PoolsEnum pool, Transform* parent, const Vector3& localPosition,
                            const Quaternion& localRotation, bool isWorldPos, float despawnSeconds) override;
    GameObject* SpawnObject(PoolsEnum pool, Transform* parent, bool isWorldPos, float despawnSeconds) override;
    GameObject* SpawnObject(PoolsEnum pool, const Vector3& position, const Quaternion& rotation,
                            float despawnSeconds) override;

    std::vector<Items> items; // first entry of a kind wins

private:
    // The template of the first entry of the kind; null after "Prefab null".
    std::shared_ptr<Template> SelectSpawnObject(PoolsEnum pool);
    GameObject* Finish(GameObject* spawned, float despawnSeconds);
    void InjectDependencies(GameObject& spawned);
    void DespawnObject(GameObject& spawned, float despawnSeconds);

    IObjectResolver* _objectResolver = nullptr;
};
