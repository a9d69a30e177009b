/*
 * Sends a collected note's icon through the updater's earn flight.
 */
#include "game/economy/MoneyDrop.h"

#include "game/economy/CollectionUpdater.h"

void MoneyDrop::FlyIcon(CollectionUpdater& collectionUpdater, Transform& from) {
    collectionUpdater.CollectEarnWithUI(from);
}
