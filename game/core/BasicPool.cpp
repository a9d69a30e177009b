#include "game/core/BasicPool.h"

#include "engine/core/GameTime.h"
#include "game/core/StaticEventHandler.h"

void BasicPool::Construct(IPoolFactory* poolFactory, IGameStateBroker* gameStateBroker) {
    _poolFactory = poolFactory;
    _gameStateBroker = gameStateBroker;
    // Subscribed like every state-aware component, though it has nothing to do on a change.
    _gameStateBroker->AddOnGameStateChange([](GameState) {});
}

void BasicPool::Start() {
    Spawn();
    StaticEventHandler::Invoke_BakeNavMesh();
}

void BasicPool::Update() {
    timer += Time().deltaTime;
    if (timer < spawnInterval) return;
    Spawn();
    timer = 0.0f;
}

void BasicPool::Spawn() {
    if (!_poolFactory) return;
    constexpr float columnX = 2.5f; // where the column of spawned objects stands
    _poolFactory->SpawnObject(poolsEnum, Vector3(columnX, verticalOffset, 0.0f), Math::Identity(), 0.0f);
    verticalOffset += 1.0f;
}
