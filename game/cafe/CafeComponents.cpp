/*
 * Binds a string name to each cafe component class in the given registry; renaming a class would
 * leave its string unchanged.
 */
#include "game/cafe/CafeComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "game/cafe/Barista.h"
#include "game/cafe/CafeManager.h"
#include "game/cafe/CoffeeCup.h"
#include "game/cafe/Waiter.h"

void RegisterCafeComponents(ComponentRegistry& registry) {
    registry.Register<CafeManager>("CafeManager");
    registry.Register<Barista>("Barista");
    registry.Register<Waiter>("Waiter");
    registry.Register<CoffeeCup>("CoffeeCup");
}
