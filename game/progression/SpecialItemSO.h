#pragma once
#include <string>

#include "engine/data/FieldReader.h"
#include "engine/data/Record.h"

// What a special item looks like on the reward panel and how long it waits before it
// is shown when no remote value says otherwise. Designer data, one record per item kind;
// the money box rewrites itemEarnText at run time with the reward of the current tier.
class SpecialItemSO : public Record {
public:
    static void Describe(FieldList<SpecialItemSO>& f) {
        f.Field("isRenew", &SpecialItemSO::isRenew)
            .Field("itemNameText", &SpecialItemSO::itemNameText)
            .Field("itemTexture", &SpecialItemSO::itemTexture)
            .Field("itemEarnText", &SpecialItemSO::itemEarnText)
            .Field("spawnTime", &SpecialItemSO::spawnTime);
    }

    bool isRenew = false;     // unread
    std::string itemNameText; // the item's name on the panel
    std::string itemTexture;  // sprite name of the item's picture on the panel
    std::string itemEarnText; // the reward line on the panel
    float spawnTime = 30.0f;  // seconds hidden before the item is shown, without remote configuration
};
