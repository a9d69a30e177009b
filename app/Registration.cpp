#include "app/Registration.h"

#include "engine/animation/AnimationComponents.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/navigation/RegisterNavigation.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/pool/PoolManager.h"
#include "engine/routines/TaskRunner.h"
#include "engine/tween/TweenManager.h"

void RegisterAllComponents(ComponentRegistry& registry) {
    RegisterPhysicsComponents(registry);
    RegisterNavigationComponents(registry);
    RegisterAnimationComponents(registry);
}

void AddEngineSystems(World& world) {
    // Within a phase systems run in this order: physics before anything reads contacts,
    // tweens before animators and agents place their objects for the frame.
    world.AddSystem(std::make_unique<PhysicsWorld>(world));
    world.AddSystem(std::make_unique<TweenManager>());
    world.AddSystem(std::make_unique<AnimationSystem>());
    world.AddSystem(std::make_unique<NavigationSystem>());
    world.AddSystem(std::make_unique<PoolManager>(world));
    world.AddSystem(std::make_unique<TaskRunner>());
}
