#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/FieldReader.h"
#include "engine/di/IObjectResolver.h"
#include "game/core/IPoolFactory.h"

// Throws bursts of banknotes and stars out of a point with physics. Registered in the
// scene as itself (patients also find it by a scene search); uses the pool factory.
// The drops belong to their pools.
class DropManager : public Component {
public:
    static void Describe(FieldList<DropManager>& f);
    void Inject(IObjectResolver& resolver) override { resolver.Invoke(this, &DropManager::Construct); }
    void Construct(IPoolFactory* poolFactory) { _poolFactory = poolFactory; }

    // `count` notes at a world position: one per delayTime when oneAtATime, else all in
    // this frame. instantCollect: each collects itself 2 s after its launch.
    void SpawnMoney(const Vector3& spawnPosition, int count, bool oneAtATime, bool instantCollect);
    // The same for stars; this component's withDelay chooses, and collection comes 0.1 s
    // after each launch.
    void SpawnStar(const Vector3& spawnPosition, int count, bool instantCollect);

    float jumpForce = 2.0f;             // newton-seconds of the first impulse along the drop's direction
    float spreadForce = 2.0f;           // newton-seconds of the second impulse, same direction
    float maxRotationForce = 100.0f;    // bound of the spin impulse per axis
    bool randomPosition = false;        // add randomPositionOffset to every spawn position
    Vector3 randomPositionOffset{0.0f}; // fixed, not randomised
    bool withDelay = false;             // stars one at a time
    float delayTime = 0.0f;             // seconds between two drops of a one-at-a-time burst

    static constexpr float MoneyCollectDelay = 2.0f; // seconds a collected note stays visible
    static constexpr float StarCollectDelay = 0.1f;  // seconds: stars of an opening vanish almost at once

private:
    Routine SpawnRoutine(Vector3 spawnPosition, int count, bool instantCollect);
    Routine SpawnRoutineStar(Vector3 spawnPosition, int count, bool instantCollect);
    void SpawnOne(PoolsEnum kind, const Vector3& spawnPosition, bool instantCollect, float collectDelay);

    IPoolFactory* _poolFactory = nullptr;
};
