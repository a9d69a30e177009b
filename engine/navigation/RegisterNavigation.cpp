/*
 * Ties each component class to the name string the registry files it under, so a renamed string no
 * longer matches lookups.
 */
#include "engine/navigation/RegisterNavigation.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"

void RegisterNavigationComponents(ComponentRegistry& registry) {
    registry.Register<NavMeshAgent>("NavMeshAgent");
    registry.Register<NavMeshBox>("NavMeshBox");
    registry.Register<NavMeshSurface>("NavMeshSurface");
}
