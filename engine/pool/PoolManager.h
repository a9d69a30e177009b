#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/WorldSystem.h"
#include "engine/pool/ObjectPool.h"

class Template;
class World;

// The object-pool library: one pool per template, spawn, and despawn (at once or after
// a delay) of the copies it handed out. A world system, so delayed returns run in the
// frame's AfterUpdate step (with routines) and the pools go with the scene. Owns the
// pools; reach it with PoolManager::For(world).
class PoolManager : public WorldSystem {
public:
    explicit PoolManager(World& world) : _world(world) {}

    // The world's pool manager, added on first use.
    static PoolManager& For(World& world);

    // The pool of a template, made on first use.
    ObjectPool& PoolFor(const std::shared_ptr<Template>& prefab);
    // A pool made by code (tests, generated objects), found again by `key`. Replaces
    // the key's previous pool, whose copies stay in the scene as plain objects.
    ObjectPool& CreatePool(const void* key, std::string name, ObjectPool::Factory factory);
    [[nodiscard]] ObjectPool* FindPool(const void* key) const;

    GameObject* Spawn(const std::shared_ptr<Template>& prefab, const Vector3& position, const Quaternion& rotation);
    GameObject* Spawn(const std::shared_ptr<Template>& prefab, Transform* parent, bool worldPositionStays);

    // Returns a spawned copy to its pool now, or after delaySeconds of game time (only
    // if it has not been returned meanwhile). An object that no pool handed out is
    // destroyed, with a warning; a copy already returned is left alone, with a warning.
    void Despawn(GameObject* object, float delaySeconds = 0.0f);
    // Whether a pool handed the object out and has not had it back: one look-up, however
    // many pools and copies there are.
    [[nodiscard]] bool IsSpawned(const GameObject& object) const;
    // Tells the listener of every copy any of the manager's pools hands out or takes back,
    // pools made later included, for as long as the listener lives.
    void AddListener(std::weak_ptr<PoolListener> listener);

    void AfterUpdate(World&, float) override;
    void OnSceneUnloading(Scene&) override;

private:
    struct PendingReturn {
        GameObject* object = nullptr;
        std::weak_ptr<const char> alive;
        long generation = 0;
        double dueTime = 0.0; // game time
    };
    using Owner = ObjectPool::Owner;
    [[nodiscard]] Owner FindOwner(const GameObject& object) const;

    World& _world;
    ObjectPool::Index _owners; // every pool's copies; declared before the pools, which clear their entries
    ObjectPool::Listeners _listeners; // declared before the pools, which keep a pointer to it
    std::map<const void*, std::unique_ptr<ObjectPool>> _pools;
    std::vector<ObjectPool*> _made; // the same pools in making order, which is the same in every run
    std::vector<PendingReturn> _pending;
    std::vector<PendingReturn> _due; // scratch of AfterUpdate, kept so a frame allocates nothing
};
