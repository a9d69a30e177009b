/*
 * Builds the list of services for the main scene's container. Configure runs from core services to
 * scene components and ends with a hook for derived scopes. Brokers and some components are
 * registered under an interface, so their users depend on that and not on the class.
 */
#include "game/core/GameLifeTimeScope.h"

#include <string>

#include "engine/core/World.h"
#include "game/core/EventHandler.h"
#include "game/core/GameEventStateBroker.h"
#include "game/core/GameEventSystem.h"
#include "game/core/GameInjector.h"
#include "game/core/GameStateBroker.h"
#include "game/core/GameSystem.h"
#include "game/core/PoolFactory.h"
#include "game/save/RDataLevel.h"
#include "game/save/RDataMission.h"
#include "game/save/RDataMoney.h"
#include "game/save/RDataOpen.h"
#include "game/save/RDataStar.h"
#include "platform/ISaveStore.h"

namespace {
// A saved-record accessor over the store the app handed to the world. A missing store
// is reported when the accessor is first asked for, naming the fix.
template <class T> void RegisterSavedRecord(ContainerBuilder& builder, ISaveStore* store) {
    // Scoped lifetime gives one accessor per scope, made by the lambda at the first request rather
    // than during Configure.
    builder
        .Register<T>(Lifetime::Scoped,
                     [store](IObjectResolver&) {
                         if (!store)
                             throw DiError(
                                 "cannot make " + DiTypeName(typeid(T)) +
                                 ": the world has no save store; the app must call world.SetService<ISaveStore>(...)");
                         // The accessor is built on a reference to the store and only a raw
                         // pointer is captured, so the store must still exist whenever an accessor
                         // is made.
                         return std::make_unique<T>(*store);
                     })
        .AsSelf();
}
} // namespace

void GameLifeTimeScope::Configure(ContainerBuilder& builder) {
    builder.Register<GameStateBroker>(Lifetime::Singleton).As<IGameStateBroker>();
    builder.Register<GameEventStateBroker>(Lifetime::Singleton).As<IGameEventStateBroker>();
    builder.Register<EventHandler>(Lifetime::Singleton).AsSelf();

    // Looked up once, here: a store handed to the world after this call is not seen by the
    // registrations below.
    ISaveStore* store = GetWorld().Service<ISaveStore>();
    RegisterSavedRecord<RDataLevel>(builder, store);
    RegisterSavedRecord<RDataMoney>(builder, store);
    RegisterSavedRecord<RDataStar>(builder, store);
    RegisterSavedRecord<RDataOpen>(builder, store);
    RegisterSavedRecord<RDataMission>(builder, store);

    builder.RegisterComponentInHierarchy<GameSystem>().As<IGameSystem>();
    builder.RegisterComponentInHierarchy<PoolFactory>().As<IPoolFactory>();
    builder.RegisterComponentInHierarchy<GameInjector>().AsSelf();
    builder.RegisterComponentInHierarchy<GameEventSystem>().AsSelf();

    // Does nothing in the plain scope; GameLifeTimeScopeOf adds one registration per type
    // argument.
    ConfigureSceneComponents(builder);
}
