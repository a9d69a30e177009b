#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/data/FieldReader.h"
#include "engine/di/IObjectResolver.h"

class SpecialItem;
class SpecialItemManager;
class SpecialItemSO;

// Shows the special items below it: each waits hidden for its spawn time, then appears
// at the active spawn point nearest to the player, and waits again from 0 once it has
// been taken. One show loop per item, started before the first frame, for the rest of
// the scene. Injected below an Injector; owns nothing (the items are its descendants).
class SpecialItemController : public Component {
public:
    static void Describe(FieldList<SpecialItemController>& f);
    void Inject(IObjectResolver& resolver) override;
    void Construct(SpecialItemManager* specialItemManager) { _specialItemManager = specialItemManager; }

    // Starts one ShowItemLoop per element of specialItems, in list order.
    void Start() override;
    // Once per frame while the item is hidden: counts its wait and shows it when over.
    Routine ShowItemLoop(SpecialItem* item);
    // Forwards to the reward panel.
    void ShowSpecialItemPanel(const SpecialItemSO& specialItemSO, std::function<void()> wonAttribute);

    // The spawn point for the item's next appearance: the first of the list, replaced by
    // any active point strictly nearer to the player; ties keep the earlier. Null (with a
    // message) when the list has no point.
    [[nodiscard]] Transform* CalculateClosePoint(const SpecialItem& item) const;

    Transform* playerTransform = nullptr; // the player, whose distance picks the spawn point
    std::vector<SpecialItem*> specialItems;

private:
    SpecialItemManager* _specialItemManager = nullptr;
};
