#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/animation/PlayableDirector.h"
#include "engine/core/World.h"
#include "engine/data/DataLoader.h"
#include "game/core/GameEventStateBroker.h"
#include "game/core/GameStateBroker.h"
#include "game/core/IPoolFactory.h"
#include "tests/support/HeadlessWorld.h"

// Pools by kind straight from the pool library, without the container: copies are not injected.
class TestPools : public IPoolFactory {
public:
    explicit TestPools(World& world) : _world(world) {}
    std::map<PoolsEnum, std::shared_ptr<Template>> templates;

    GameObject* SpawnObject(PoolsEnum pool, Transform* parent, const Vector3& localPosition,
                            const Quaternion& localRotation, bool isWorldPos, float despawnTime) override;
    GameObject* SpawnObject(PoolsEnum pool, Transform* parent, bool isWorldPos, float despawnTime) override;
    GameObject* SpawnObject(PoolsEnum pool, const Vector3& position, const Quaternion& rotation,
                            float despawnTime) override;
    int spawned = 0;

private:
    World& _world;
};

// The headless world with every engine system, a 60 x 60 m walkable floor, a registry of
// the engine's, economy's and hospital's components, templates for a patient, a serum, a
// banknote and a cup, and the two brokers the container would hand out. Tests build their
// rooms and desks on it in code.
class HospitalWorld : public HeadlessWorld {
public:
    HospitalWorld();

    // Placed in world space: an object made without a position stands at the origin, whatever
    // its parent (the rooms' content is laid out in the floor's coordinates).
    GameObject* Make(const std::string& name, GameObject* parent = nullptr, const Vector3& position = Vector3(0.0f)) {
        return HeadlessWorld::Make(name, parent, position);
    }
    std::shared_ptr<Template> MakeTemplate(const std::string& name, const nlohmann::json& description);
    [[nodiscard]] int CountTagged(const std::string& tag) const; // active objects with the tag

    Scene& scene;
    ComponentRegistry registry;
    DataLoader loader{registry, "."};
    TestPools pools{world};
    GameStateBroker states;
    GameEventStateBroker events;
    std::shared_ptr<Template> patient; // Customer, Animator, disabled NavMeshAgent, hand point "Hand"
};

// A treatment sequence of `duration` seconds on the object, for a room's customerDirector.
inline PlayableDirector* AddTreatment(GameObject& object, float duration) {
    auto* director = object.AddComponent<PlayableDirector>();
    director->duration = duration;
    return director;
}
