#pragma once
#include "game/economy/PhysicsDrop.h"

// A thrown banknote (the pooled "Money" template); its icon flies to the wallet.
class MoneyDrop : public PhysicsDrop {
public:
    static void Describe(FieldList<MoneyDrop>& f) { f.Field("rb", &MoneyDrop::rb); }

protected:
    void FlyIcon(CollectionUpdater& collectionUpdater, Transform& from) override;
};
