/*
 * Builds the world the hospital tests run in and spawns pooled objects for them. The constructor
 * adds the engine systems, registers component types, lays a walkable floor and describes the
 * templates in code. TestPools then looks up a template by kind and lets the world's PoolManager
 * make the copy.
 */
#include "tests/game/hospital/HospitalWorld.h"

#include "engine/animation/AnimationComponents.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/animation/PlayableDirector.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/navigation/RegisterNavigation.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/pool/PoolManager.h"
#include "engine/routines/TaskRunner.h"
#include "engine/tween/TweenManager.h"
#include "game/economy/EconomyComponents.h"
#include "game/hospital/HospitalComponents.h"

// Goes through the parent overload, so the spawn is counted once there. The local pose is written
// afterwards and replaces whatever isWorldPos gave; the despawn time is ignored.
GameObject* TestPools::SpawnObject(PoolsEnum pool, Transform* parent, const Vector3& localPosition,
                                   const Quaternion& localRotation, bool isWorldPos, float) {
    GameObject* copy = SpawnObject(pool, parent, isWorldPos, 0.0f);
    if (copy) {
        copy->GetTransform().SetLocalPosition(localPosition);
        copy->GetTransform().SetLocalRotation(localRotation);
    }
    return copy;
}

GameObject* TestPools::SpawnObject(PoolsEnum pool, Transform* parent, bool isWorldPos, float) {
    auto it = templates.find(pool);
    // A kind without a template gives null and is not counted.
    if (it == templates.end()) return nullptr;
    ++spawned;
    return PoolManager::For(_world).Spawn(it->second, parent, isWorldPos);
}

// Unparented variant with a world pose; it counts and handles an unregistered kind as the parent
// overload does, and ignores the despawn time too.
GameObject* TestPools::SpawnObject(PoolsEnum pool, const Vector3& position, const Quaternion& rotation, float) {
    auto it = templates.find(pool);
    if (it == templates.end()) return nullptr;
    ++spawned;
    return PoolManager::For(_world).Spawn(it->second, position, rotation);
}

HospitalWorld::HospitalWorld() : scene(world.GetScene()) {
    world.AddSystem(std::make_unique<PhysicsWorld>(world));
    world.AddSystem(std::make_unique<TweenManager>());
    world.AddSystem(std::make_unique<AnimationSystem>());
    world.AddSystem(std::make_unique<NavigationSystem>());
    world.AddSystem(std::make_unique<PoolManager>(world));
    world.AddSystem(std::make_unique<TaskRunner>());
    // Types are registered before the templates below, which name their components by string.
    RegisterPhysicsComponents(registry);
    RegisterNavigationComponents(registry);
    RegisterAnimationComponents(registry);
    RegisterEconomyComponents(registry);
    RegisterHospitalComponents(registry);

    GameObject* floor = Make("Floor");
    auto* surface = floor->AddComponent<NavMeshSurface>();
    // The slab is 0.1 thick and centred at -0.05, so its top lies at y = 0. It reaches from -30 to
    // 30 on x and z; destinations should stay inside that.
    GameObject* slab = Make("Slab", floor, Vector3(0.0f, -0.05f, 0.0f));
    slab->AddComponent<NavMeshBox>()->size = Vector3(60.0f, 0.1f, 60.0f);
    // Comes after the slab has its size, so the mesh covers the whole floor.
    surface->BuildNavMesh();

    // The coffeeHolderPoint value refers to the child's id "hand", so the two must change
    // together.
    patient = MakeTemplate("Patient", {{"id", "patient"},
                                       {"name", "Patient"},
                                       {"tag", "Customer"},
                                       {"components",
                                        {{{"type", "Animator"}},
                                         {{"type", "NavMeshAgent"}, {"enabled", false}, {"stoppingDistance", 0.2}},
                                         {{"type", "Customer"}, {"coffeeHolderPoint", "hand"}}}},
                                       {"children", {{{"id", "hand"}, {"name", "Hand"}, {"position", {0, 1, 0.3}}}}}});
    // Kinds not entered here spawn as null unless a test adds its own template to the map.
    pools.templates[PoolsEnum::Serum] = MakeTemplate(
        "Serum",
        {{"id", "serum"},
         {"name", "Serum"},
         {"tag", "Stack"},
         {"components", {{{"type", "Stack"}}, {{"type", "SphereCollider"}, {"isTrigger", true}, {"radius", 0.3}}}}});
    pools.templates[PoolsEnum::Money] = MakeTemplate("Money", {{"id", "money"}, {"name", "Money"}, {"tag", "Money"}});
    pools.templates[PoolsEnum::Coffee] = MakeTemplate("Coffee", {{"id", "cup"}, {"name", "Coffee"}, {"tag", "Coffee"}});
}

// Only the path is derived from the name, "Serum" giving templates/Serum.json; the content is the
// description passed in.
std::shared_ptr<Template> HospitalWorld::MakeTemplate(const std::string& name, const nlohmann::json& description) {
    return std::make_shared<Template>(loader, "templates/" + name + ".json", description);
}

int HospitalWorld::CountTagged(const std::string& tag) const {
    int n = 0;
    // Destroyed objects may still be listed, and an object under an inactive parent does not count
    // even if it is switched on itself.
    for (const auto& o : scene.Objects())
        if (!o->IsDestroyed() && o->ActiveInHierarchy() && o->CompareTag(tag)) ++n;
    return n;
}
