#pragma once
#include "game/economy/PhysicsDrop.h"

// A thrown star (the pooled "Star" template); its icon flies to the star counter.
class StarDrop : public PhysicsDrop {
public:
    static void Describe(FieldList<StarDrop>& f) { f.Field("rb", &StarDrop::rb); }

protected:
    void FlyIcon(CollectionUpdater& collectionUpdater, Transform& from) override;
};
