/*
 * Keeps a shelf stocked from the serum pool with one endless coroutine, begun in Start. Each frame
 * it counts the places that have a child and, while that falls short of the number of places, lets
 * a timer run. When the timer passes the delay, one pass fills the empty places.
 */
#include "game/hospital/SerumStackManager.h"

#include "engine/core/GameTime.h"
#include "engine/core/Log.h"
#include "game/core/IPoolFactory.h"

void SerumStackManager::Inject(IObjectResolver& resolver) { resolver.Invoke(this, &SerumStackManager::Construct); }

void SerumStackManager::Describe(FieldList<SerumStackManager>& f) {
    f.Field("_spawnDelayTime", &SerumStackManager::_spawnDelayTime)
        .Field("_spawnPoints", &SerumStackManager::_spawnPoints);
}

void SerumStackManager::Start() { StartRoutine(SpawnSerumRoutine()); }

Routine SerumStackManager::SpawnSerumRoutine() {
    float timer = 0.0f; // seconds some place has been empty, 0.._spawnDelayTime
    for (;;) {
        for (const Transform* place : _spawnPoints)
            if (place && place->ChildCount() > 0) ++_currentSerumCount;
        if (_currentSerumCount < static_cast<int>(_spawnPoints.size())) {
            timer += Time().deltaTime;
            if (timer > _spawnDelayTime) {
                for (Transform* place : _spawnPoints) {
                    // One timer serves the whole shelf, so a place emptied just before the
                    // deadline is refilled together with one that stood empty throughout.
                    if (!place || place->ChildCount() > 0) continue;
                    if (!_poolFactory) {
                        Debug::LogError("SerumStackManager: not injected, no pool factory to take serum from");
                        break;
                    }
                    GameObject* serum =
                        _poolFactory->SpawnObject(PoolsEnum::Serum, place->Position(), Math::Identity(), 0.0f);
                    if (!serum) continue;
                    Transform& t = serum->GetTransform();
                    // Parenting is what makes the place count as filled from the next frame on;
                    // the local resets then seat the serum exactly on it.
                    t.SetParent(place, true);
                    t.SetLocalPosition(Vector3(0.0f));
                    t.SetLocalRotation(Math::Identity());
                }
                timer = 0.0f;
            }
        }
        _currentSerumCount = 0;
        co_await NextFrame{};
    }
}
