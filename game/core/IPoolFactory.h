#pragma once
#include "engine/core/Math.h"
#include "game/core/PoolsEnum.h"

class GameObject;
class Transform;

// Spawns injected copies of pooled objects by kind. Each returns the copy, or null
// (after "Prefab null") when the kind has no entry. There is no despawn here: holders
// return copies through PoolManager::For(world).Despawn.
class IPoolFactory {
public:
    virtual ~IPoolFactory() = default;

    // Under parent (keeping world placement when isWorldPos), then at the given local
    // position and rotation. despawnSeconds: seconds until the copy is returned; 0 never.
    virtual GameObject* SpawnObject(PoolsEnum pool, Transform* parent, const Vector3& localPosition,
                                    const Quaternion& localRotation, bool isWorldPos, float despawnSeconds) = 0;
    // Under parent, keeping world placement when isWorldPos.
    virtual GameObject* SpawnObject(PoolsEnum pool, Transform* parent, bool isWorldPos, float despawnSeconds) = 0;
    // At a world position and rotation, with no parent.
    virtual GameObject* SpawnObject(PoolsEnum pool, const Vector3& position, const Quaternion& rotation,
                                    float despawnSeconds) = 0;
};
