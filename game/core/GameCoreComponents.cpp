/*
 * Ties the name strings that select scene components to their C++ types, one call per type.
 * FloatingText has no entry because its Show function builds it at run time.
 */
#include "game/core/GameCoreComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "game/core/BasicPool.h"
#include "game/core/GameEventController.h"
#include "game/core/GameEventSystem.h"
#include "game/core/GameEventTrigger.h"
#include "game/core/GameInjector.h"
#include "game/core/GameLifeTimeScope.h"
#include "game/core/GameSystem.h"
#include "game/core/Injector.h"
#include "game/core/PoolFactory.h"

void RegisterGameCoreComponents(ComponentRegistry& registry) {
    // With this plain type ConfigureSceneComponents is empty, so its container holds nothing
    // beyond what GameLifeTimeScope::Configure registers.
    registry.Register<GameLifeTimeScope>("GameLifeTimeScope");
    registry.Register<GameInjector>("GameInjector");
    registry.Register<Injector>("Injector");
    registry.Register<GameSystem>("GameSystem");
    registry.Register<GameEventSystem>("GameEventSystem");
    registry.Register<GameEventController>("GameEventController");
    registry.Register<GameEventTrigger>("GameEventTrigger");
    registry.Register<PoolFactory>("PoolFactory");
    registry.Register<BasicPool>("BasicPool");
}
