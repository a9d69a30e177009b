/*
 * Turns a request for a burst into pooled drops launched with physics. Both public calls either
 * loop at once or start a routine that spaces the drops out. Every path ends in SpawnOne, which
 * takes one drop from the pool and hands it to PhysicsDrop::PhysicJump, so the pool factory must
 * be injected first.
 */
#include "game/economy/DropManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/economy/PhysicsDrop.h"

void DropManager::Describe(FieldList<DropManager>& f) {
    f.Field("jumpForce", &DropManager::jumpForce)
        .Field("spreadForce", &DropManager::spreadForce)
        .Field("maxRotationForce", &DropManager::maxRotationForce)
        .Field("randomPosition", &DropManager::randomPosition)
        .Field("randomPositionOffset", &DropManager::randomPositionOffset)
        .Field("withDelay", &DropManager::withDelay)
        .Field("delayTime", &DropManager::delayTime);
}

void DropManager::SpawnMoney(const Vector3& spawnPosition, int count, bool oneAtATime, bool instantCollect) {
    if (oneAtATime) {
        // The handle is not kept, so a second burst runs alongside the first instead of waiting
        // for it.
        StartRoutine(SpawnRoutine(spawnPosition, count, instantCollect));
        return;
    }
    for (int n = 0; n < count; ++n) SpawnOne(PoolsEnum::Money, spawnPosition, instantCollect, MoneyCollectDelay);
}

void DropManager::SpawnStar(const Vector3& spawnPosition, int count, bool instantCollect) {
    if (withDelay) {
        StartRoutine(SpawnRoutineStar(spawnPosition, count, instantCollect));
        return;
    }
    for (int n = 0; n < count; ++n) SpawnOne(PoolsEnum::Star, spawnPosition, instantCollect, StarCollectDelay);
}

// The position is taken by value because the routine outlives the call that started it; a
// reference could dangle after a wait.
Routine DropManager::SpawnRoutine(Vector3 spawnPosition, int count, bool instantCollect) {
    for (int n = 0; n < count; ++n) {
        // Waiting before each drop but the first leaves no idle wait at the end: 5 drops with a
        // delayTime of 0.2 span 0.8 s.
        if (n > 0) co_await WaitSeconds{delayTime};
        SpawnOne(PoolsEnum::Money, spawnPosition, instantCollect, MoneyCollectDelay);
    }
}

Routine DropManager::SpawnRoutineStar(Vector3 spawnPosition, int count, bool instantCollect) {
    for (int n = 0; n < count; ++n) {
        if (n > 0) co_await WaitSeconds{delayTime};
        SpawnOne(PoolsEnum::Star, spawnPosition, instantCollect, StarCollectDelay);
    }
}

void DropManager::SpawnOne(PoolsEnum kind, const Vector3& spawnPosition, bool instantCollect, float collectDelay) {
    if (!_poolFactory) {
        Debug::LogError("DropManager '{}': not injected, no pool factory to drop from", Name());
        return;
    }
    const Vector3 position = randomPosition ? spawnPosition + randomPositionOffset : spawnPosition;
    GameObject* spawned = _poolFactory->SpawnObject(kind, position, Math::Identity(), 0.0f);
    if (!spawned) return;
    PhysicsDrop* drop = spawned->GetComponent<PhysicsDrop>();
    if (!drop) {
        Debug::LogError("drop template '{}' has no MoneyDrop or StarDrop; it is not launched", spawned->Name());
        return;
    }
    // Both impulses act along one direction, so the default forces add up to 2 + 2 = 4
    // newton-seconds.
    drop->PhysicJump(jumpForce, spreadForce, maxRotationForce, instantCollect, collectDelay);
}
