#pragma once
#include "engine/di/LifetimeScope.h"

// The main scene's composition root. Configure registers, in this order: the two
// brokers and EventHandler (singletons), the five saved-record accessors (scoped, over
// the world's save store), then the scene components GameSystem, PoolFactory,
// GameInjector, GameEventSystem, then the scene components of the later subsystems.
// The container, and with it every service, lives as long as this component.
class GameLifeTimeScope : public LifetimeScope {
protected:
    void Configure(ContainerBuilder& builder) override;
    // The scene components after GameEventSystem. They belong to libraries built on this
    // one, so the game's top level names them: see GameLifeTimeScopeOf.
    virtual void ConfigureSceneComponents(ContainerBuilder&) {}
};

// GameLifeTimeScope with the later scene components, registered as themselves in the
// order given. The game registers it under the name "GameLifeTimeScope":
//   registry.Register<GameLifeTimeScopeOf<DropManager, CollectionUpdater, JoystickSystem>>("GameLifeTimeScope");
template <class... SceneComponents> class GameLifeTimeScopeOf : public GameLifeTimeScope {
protected:
    void ConfigureSceneComponents(ContainerBuilder& builder) override {
        (builder.RegisterComponentInHierarchy<SceneComponents>().AsSelf(), ...);
    }
};
