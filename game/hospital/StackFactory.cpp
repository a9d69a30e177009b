/*
 * Puts a pooled serum on an empty target place at intervals, but only between the player's trigger
 * enter and exit.
 */
#include "game/hospital/StackFactory.h"

#include "engine/core/GameTime.h"
#include "engine/physics/Collider.h"
#include "game/core/IPoolFactory.h"
#include "game/player/Tags.h"

void StackFactory::Inject(IObjectResolver& resolver) { resolver.Invoke(this, &StackFactory::Construct); }

void StackFactory::Describe(FieldList<StackFactory>& f) {
    f.Field("targetPosition", &StackFactory::targetPosition).Field("spawnInterval", &StackFactory::spawnInterval);
}

void StackFactory::OnTriggerEnter(Collider& other) {
    if (other.GetGameObject().CompareTag(Tags::PLAYER)) _player = &other.GetGameObject();
}

void StackFactory::OnTriggerExit(Collider& other) {
    // The timer keeps its value: with an interval of 1 s, leaving after 0.6 s means the next visit
    // needs only 0.4 s until the check.
    if (other.GetGameObject().CompareTag(Tags::PLAYER)) _player = nullptr;
}

void StackFactory::Update() {
    if (!_player) return;
    timer += Time().deltaTime;
    if (timer < spawnInterval) return;
    if (targetPosition && targetPosition->ChildCount() == 0 && _poolFactory)
        _poolFactory->SpawnObject(PoolsEnum::Serum, targetPosition, false, 0.0f);
    // Restarts even when the place was occupied, so a serum taken right after a check is replaced
    // a full interval later.
    timer = 0.0f;
}
