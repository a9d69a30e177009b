#pragma once
#include "engine/core/Component.h"
#include "engine/di/IObjectResolver.h"
#include "game/core/IGameStateBroker.h"
#include "game/core/IPoolFactory.h"

// Keeps spawning objects of one kind in a column at x = 2.5, one per spawnInterval at
// most one per frame, and never returns them. Uses the pool factory and the broker.
class BasicPool : public Component {
public:
    static void Describe(FieldList<BasicPool>& f) { f.Field("poolsEnum", &BasicPool::poolsEnum); }
    void Inject(IObjectResolver& resolver) override { resolver.Invoke(this, &BasicPool::Construct); }
    void Start() override;
    void Update() override;

    PoolsEnum poolsEnum = PoolsEnum::CoinUI;
    float spawnInterval = 0.1f;  // seconds between spawns, fixed
    float verticalOffset = 0.5f; // height of the next spawn; grows by 1 per spawn
    float timer = 0.0f;          // seconds since the last spawn

private:
    void Construct(IPoolFactory* poolFactory, IGameStateBroker* gameStateBroker);
    void Spawn();

    IPoolFactory* _poolFactory = nullptr;
    IGameStateBroker* _gameStateBroker = nullptr;
};
