/*
 * Runs the hide-and-show cycle of the special items as one coroutine per item. Start launches the
 * coroutines; each adds up frame time while its item's object is inactive, asks
 * CalculateClosePoint for a place, then moves the item there and activates it. Nothing here
 * deactivates an item, so the next wait begins when other code does. The panel call is separate
 * and only passes through to the injected manager.
 */
#include "game/progression/SpecialItemController.h"

#include "engine/core/GameObject.h"
#include "engine/core/GameTime.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "game/progression/SpecialItem.h"
#include "game/progression/SpecialItemManager.h"

void SpecialItemController::Describe(FieldList<SpecialItemController>& f) {
    f.Field("playerTransform", &SpecialItemController::playerTransform)
        .Field("specialItems", &SpecialItemController::specialItems);
}

void SpecialItemController::Inject(IObjectResolver& resolver) {
    resolver.Invoke(this, &SpecialItemController::Construct);
}

void SpecialItemController::Start() {
    for (SpecialItem* item : specialItems)
        if (item) StartRoutine(ShowItemLoop(item));
}

// The item is dereferenced for its spawn time before the loop, so it must not be null; Start
// filters nulls out. Afterwards it is fetched through the Ref each frame, which ends the routine
// once the item is gone.
Routine SpecialItemController::ShowItemLoop(SpecialItem* item) {
    const Ref<SpecialItem> ref(item);
    float timer = 0.0f;                          // seconds hidden so far
    const float waitTime = item->GetSpawnTime(); // read once, for the whole scene
    while (SpecialItem* shown = ref.Get()) {
        GameObject& object = shown->GetGameObject();
        if (!object.ActiveSelf()) {
            timer += Time().deltaTime;
            // Strictly greater: with a wait of 30 and frames of 0.5 s, the 60th hidden frame
            // reaches 30.0 and the 61st shows the item.
            if (timer > waitTime) {
                if (Transform* point = CalculateClosePoint(*shown)) {
                    // Moved while still inactive, so it never becomes active at its previous
                    // place.
                    shown->GetTransform().SetPosition(point->Position());
                    object.SetActive(true);
                }
                // Also reset when no point was found, so the error is logged once per wait and not
                // every frame.
                timer = 0.0f;
            }
        }
        co_await NextFrame{};
    }
}

Transform* SpecialItemController::CalculateClosePoint(const SpecialItem& item) const {
    const std::vector<Transform*>& points = item.GetSpawnPointList();
    // Only the first entry is required; null entries further on are skipped by the search below.
    if (points.empty() || !points.front()) {
        Debug::LogError(
            "SpecialItemController: SpecialItem '{}' needs a first spawn point in spawnPointList; it stays hidden",
            item.Name());
        return nullptr;
    }
    if (!playerTransform) {
        Debug::LogError("SpecialItemController '{}': no playerTransform set; showing '{}' at its first spawn point",
                        Name(), item.Name());
        return points.front();
    }
    const Vector3 player = playerTransform->Position();
    Transform* candidate = points.front(); // the fallback even while switched off
    float best = glm::distance(player, candidate->Position());
    for (Transform* point : points) {
        if (!point || !point->GetGameObject().ActiveInHierarchy()) continue;
        const float distance = glm::distance(player, point->Position());
        // With points at distances 10, 6 and 6 the second wins. The first point is visited again
        // here but cannot beat its own distance.
        if (distance < best) {
            best = distance;
            candidate = point;
        }
    }
    return candidate;
}

void SpecialItemController::ShowSpecialItemPanel(const SpecialItemSO& specialItemSO,
                                                 std::function<void()> wonAttribute) {
    if (!_specialItemManager) {
        Debug::LogError("SpecialItemController '{}': not injected; no SpecialItemManager to show the panel", Name());
        return;
    }
    _specialItemManager->ShowSpecialItemPanel(specialItemSO, std::move(wonAttribute));
}
