/*
 * Lays paid notes into a grid over time. SpawnMoney starts a single routine or queues the payment
 * behind it; that routine works through the queue, and PlaceNotes walks the cells from the saved
 * continuation point. isDone closes the pile, when it is full or when StopTransfer is called,
 * until ResetMoneyStack opens it again.
 */
#include "game/economy/MoneySpawner.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"

void MoneySpawner::Describe(FieldList<MoneySpawner>& f) {
    f.Field("formatSizeX", &MoneySpawner::formatSizeX)
        .Field("formatSizeY", &MoneySpawner::formatSizeY)
        .Field("formatSizeZ", &MoneySpawner::formatSizeZ)
        .Field("spawnPosition", &MoneySpawner::spawnPosition)
        .Field("targetPosition", &MoneySpawner::targetPosition)
        .Field("spacingX", &MoneySpawner::spacingX)
        .Field("spacingY", &MoneySpawner::spacingY)
        .Field("spacingZ", &MoneySpawner::spacingZ)
        .Field("delayBetweenSpawns", &MoneySpawner::delayBetweenSpawns)
        .Field("animationTime", &MoneySpawner::animationTime);
}

void MoneySpawner::SpawnMoney(int money) {
    if (money <= 0) return;
    // Two routines at once would start from the same saved cell, so only one may run.
    if (IsRunning(spawnRoutine)) {
        _pendingPayments.push_back(money);
        return;
    }
    spawnRoutine = StartRoutine(PlacePayments(money));
}

Routine MoneySpawner::PlacePayments(int money) {
    co_await PlaceNotes(money);
    while (!_pendingPayments.empty()) {
        const int next = _pendingPayments.front();
        _pendingPayments.pop_front();
        co_await PlaceNotes(next);
    }
}

Routine MoneySpawner::PlaceNotes(int money) {
    // Once the pile is full, the payments still queued pass through here and place nothing.
    if (isDone) co_return;
    int placed = 0;
    for (int i = iOld; i < formatSizeY; ++i) {
        for (int j = jOld; j < formatSizeX; ++j) {
            for (int k = kOld; k < formatSizeZ; ++k) {
                // The saved index applies only to the row being resumed, so later rows must start
                // at 0. This stays ahead of the check below: if the payment ends on this very
                // cell, the saved k has to replace the 0.
                if (k == formatSizeZ - 1) kOld = 0;
                // Checked on the cell after the last note, which becomes the next start. On an
                // empty 4x4x4 grid, 6 notes fill row j = 0 and cells k = 0 and 1 of row j = 1, so
                // (0, 1, 2) is saved.
                if (placed == money) {
                    iOld = i;
                    jOld = j;
                    kOld = k;
                    co_return;
                }
                SpawnSingleMoney(Vector3(targetPosition.x + spacingX * static_cast<float>(j),
                                         targetPosition.y + spacingY * static_cast<float>(i),
                                         targetPosition.z + spacingZ * static_cast<float>(k)));
                ++placed;
                co_await WaitSeconds{delayBetweenSpawns};
            }
            if (j == formatSizeX - 1) jOld = 0;
        }
        // Reached when the top layer is finished; whatever is left of the payment is dropped.
        if (i == formatSizeY - 1) {
            iOld = 0;
            isDone = true;
            Debug::Log("Reset");
        }
    }
}

void MoneySpawner::SpawnSingleMoney(const Vector3& position) {
    if (!_poolFactory) {
        Debug::LogError("MoneySpawner '{}': not injected, no pool factory to take a note from", Name());
        return;
    }
    GameObject* note = _poolFactory->SpawnObject(PoolsEnum::MoneyStatic, spawnPosition, Math::Identity(), 0.0f);
    if (!note) return;
    Transform& t = note->GetTransform();
    // A note from the pool may have been used before, so its scale and rotation are set afresh.
    t.SetLocalScale(Vector3(1.0f));
    t.SetRotation(Math::Identity());
    constexpr float hopHeight = 2.0f; // the game's rule: a note lands 2 m above its grid cell
    Transform* pile = &GetTransform();
    // The jump ends with the note (its target) or with the pile (its link), so the completion
    // holds both as plain pointers, small enough to live inside the callback.
    Tween::Jump(t, Vector3(position.x, position.y + hopHeight, position.z), 1.0f, 1, animationTime)
        .SetLink(*this)
        .OnComplete([pile, &t] { t.SetParent(pile, true); });
}

void MoneySpawner::StopTransfer() {
    // The continuation point is not updated for the payment cut off here, so ResetMoneyStack has
    // to run before the pile is used again.
    isDone = true;
    _pendingPayments.clear();
    StopRoutine(spawnRoutine);
}

void MoneySpawner::ResetMoneyStack() {
    iOld = 0;
    jOld = 0;
    kOld = 0;
    isDone = false;
}
