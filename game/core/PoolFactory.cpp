#include "game/core/PoolFactory.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/pool/PoolManager.h"

GameObject* PoolFactory::Spawn_Object(PoolsEnum pool, Transform* parent, const Vector3& _localPosition,
                                      const Quaternion& _localRotation, bool isWorldPos, float _despwanTime) {
    std::shared_ptr<Template> prefab = SelectSpawnObject(pool);
    if (!prefab) return nullptr;
    GameObject* spawned = PoolManager::For(GetWorld()).Spawn(prefab, parent, isWorldPos);
    if (spawned) {
        spawned->GetTransform().SetLocalPosition(_localPosition);
        spawned->GetTransform().SetLocalRotation(_localRotation);
    }
    return Finish(spawned, _despwanTime);
}

GameObject* PoolFactory::Spawn_Object(PoolsEnum pool, Transform* parent, bool isWorldPos, float _despwanTime) {
    std::shared_ptr<Template> prefab = SelectSpawnObject(pool);
    if (!prefab) return nullptr;
    return Finish(PoolManager::For(GetWorld()).Spawn(prefab, parent, isWorldPos), _despwanTime);
}

GameObject* PoolFactory::Spawn_Object(PoolsEnum pool, const Vector3& _position, const Quaternion& _rotation,
                                      float _despwanTime) {
    std::shared_ptr<Template> prefab = SelectSpawnObject(pool);
    if (!prefab) return nullptr;
    return Finish(PoolManager::For(GetWorld()).Spawn(prefab, _position, _rotation), _despwanTime);
}

std::shared_ptr<Template> PoolFactory::SelectSpawnObject(PoolsEnum pool) {
    for (const Items& item : items) {
        if (item.Name != pool) continue;
        if (!item.SpawnObject)
            Debug::LogError("PoolFactory on '" + GetGameObject().Name() + "': the entry for " +
                            EnumNames<PoolsEnum>::names[static_cast<int>(pool)] + " has no SpawnObject template");
        return item.SpawnObject;
    }
    Debug::Log("Prefab null");
    return nullptr;
}

GameObject* PoolFactory::Finish(GameObject* spawned, float _despwanTime) {
    if (!spawned) return nullptr;
    InjectDependencies(*spawned);
    if (_despwanTime != 0.0f) DespawnObject(*spawned, _despwanTime);
    return spawned;
}

void PoolFactory::InjectDependencies(GameObject& spawned) {
    if (!_objectResolver) {
        Debug::LogError("PoolFactory on '" + GetGameObject().Name() + "' is not injected yet; '" + spawned.Name() +
                        "' is handed out without its dependencies");
        return;
    }
    _objectResolver->InjectGameObject(spawned);
}

void PoolFactory::DespawnObject(GameObject& spawned, float _despwanTime) {
    PoolManager::For(GetWorld()).Despawn(&spawned, _despwanTime);
}
