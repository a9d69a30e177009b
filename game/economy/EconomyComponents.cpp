/*
 * Ties the type names used in data files to the C++ classes behind them. The quoted string is the
 * key, so a class can be renamed freely while its string stays the same.
 */
#include "game/economy/EconomyComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "game/economy/CollectionUpdater.h"
#include "game/economy/DropExample.h"
#include "game/economy/DropManager.h"
#include "game/economy/GameEconomyManager.h"
#include "game/economy/MoneyDrop.h"
#include "game/economy/MoneySpawner.h"
#include "game/economy/PlayerTakeMoney.h"
#include "game/economy/StarDrop.h"

void RegisterEconomyComponents(ComponentRegistry& registry) {
    registry.RegisterRecord<StarDataSO>("StarDataSO");
    registry.RegisterRecord<GameEconomySO>("GameEconomySO");
    registry.Register<CollectionUpdater>("CollectionUpdater");
    registry.Register<MoneySpawner>("MoneySpawner");
    registry.Register<PlayerTakeMoney>("PlayerTakeMoney");
    registry.Register<DropManager>("DropManager");
    // The base class PhysicsDrop is abstract (FlyIcon is pure virtual), so the concrete kinds of
    // drop are registered instead.
    registry.Register<MoneyDrop>("MoneyDrop");
    registry.Register<StarDrop>("StarDrop");
    registry.Register<DropExample>("DropExample");
    registry.Register<GameEconomyManager>("GameEconomyManager");
}
