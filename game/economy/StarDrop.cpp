/*
 * Fills in PhysicsDrop's icon step by handing `from` to CollectionUpdater's star variant.
 */
#include "game/economy/StarDrop.h"

#include "game/economy/CollectionUpdater.h"

void StarDrop::FlyIcon(CollectionUpdater& collectionUpdater, Transform& from) {
    collectionUpdater.CollectEarnWithUIStar(from);
}
