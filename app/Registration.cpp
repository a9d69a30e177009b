#include "app/Registration.h"

#include "engine/animation/AnimationComponents.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/input/InputSystem.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/navigation/RegisterNavigation.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/pool/PoolManager.h"
#include "engine/routines/TaskRunner.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiSystem.h"
#include "engine/visual/VisualRegistration.h"
#include "game/boot/BootAdComponents.h"
#include "game/boot/BootComponents.h"
#include "game/cafe/CafeComponents.h"
#include "game/cafe/CafeManager.h"
#include "game/core/GameCoreComponents.h"
#include "game/core/GameLifeTimeScope.h"
#include "game/economy/CollectionUpdater.h"
#include "game/economy/DropManager.h"
#include "game/economy/EconomyComponents.h"
#include "game/economy/GameEconomyManager.h"
#include "game/economy/MoneySpawner.h"
#include "game/hospital/HospitalComponents.h"
#include "game/hospital/ReceptionManager.h"
#include "game/hospital/RoomManager.h"
#include "game/player/JoystickSystem.h"
#include "game/player/NavMeshBaker.h"
#include "game/player/PlayerComponents.h"
#include "game/presentation/CamFollowObject.h"
#include "game/presentation/PresentationComponents.h"
#include "game/progression/OpenScriptController.h"
#include "game/progression/ProgressionComponents.h"
#include "game/progression/SpecialItemManager.h"
#include "game/progression/UpgradeRoomManager.h"

// The composition root's scene components, in the order the container registers
// and injects them (after the brokers, records, GameSystem, PoolFactory, GameInjector
// and GameEventSystem that GameLifeTimeScope itself registers).
using MainSceneScope =
    GameLifeTimeScopeOf<DropManager, CollectionUpdater, JoystickSystem, MoneySpawner, GameEconomyManager,
                        ReceptionManager, UpgradeRoomManager, SpecialItemManager, RoomManager, CafeManager,
                        NavMeshBaker, CamFollowObject, OpenScriptController>;

void RegisterAllComponents(ComponentRegistry& registry) {
    RegisterPhysicsComponents(registry);
    RegisterNavigationComponents(registry);
    RegisterAnimationComponents(registry);
    RegisterUiComponents(registry);
    RegisterVisualComponents(registry);
    RegisterGameCoreComponents(registry);
    RegisterPlayerComponents(registry);
    RegisterEconomyComponents(registry);
    RegisterProgressionComponents(registry);
    RegisterHospitalComponents(registry);
    RegisterCafeComponents(registry);
    RegisterPresentationComponents(registry);
    RegisterBootComponents(registry);
    RegisterBootAdComponents(registry);
    registry.Register<MainSceneScope>("GameLifeTimeScope");
}

void AddEngineSystems(World& world) {
    // Within a phase systems run in this order: physics before anything reads contacts,
    // the UI before input (fingers ask it whether they are over a control), tweens
    // before animators and agents place their objects for the frame.
    world.AddSystem(std::make_unique<PhysicsWorld>(world));
    world.AddSystem(std::make_unique<UiSystem>(world));
    world.AddSystem(std::make_unique<InputSystem>());
    world.AddSystem(std::make_unique<TweenManager>());
    world.AddSystem(std::make_unique<AnimationSystem>());
    // The mesh keeps walkers this far from walls and furniture: the nurse's arms reach
    // 0.41 m sideways, and Recast rounds the radius up to 3 voxels (0.45 m).
    NavWorldSettings navigation;
    navigation.mesh.agentRadius = 0.4f; // metres
    // Borders kept within 0.6 voxels (9 cm) of the eroded raster: at Recast's usual 1.3 the
    // simplified border cut the corners of door frames, and the nurse's shoulder brushed a
    // wall's end by up to 6 cm.
    navigation.mesh.edgeMaxError = 0.6f; // voxels
    // Every obstacle 5 cm larger: Recast cuts an outline up to half a cell short and its
    // erosion leaves about 1.4 cells at a wall's end, where the nurse's shoulder went 3 cm
    // in at door stubs; with the margin 30 minutes of bot play touch no wall (a whole cell
    // of margin narrows the desks' and beds' gaps enough to slow the game by a fifth).
    navigation.mesh.obstacleMargin = 0.05f; // metres
    world.AddSystem(std::make_unique<NavigationSystem>(navigation));
    world.AddSystem(std::make_unique<PoolManager>(world));
    world.AddSystem(std::make_unique<TaskRunner>());
}
