#include "app/Registration.h"

#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/navigation/RegisterNavigation.h"

void RegisterAllComponents(ComponentRegistry& registry) {
    RegisterNavigationComponents(registry);
}

void AddEngineSystems(World& world) {
    world.AddSystem(std::make_unique<NavigationSystem>());
}
