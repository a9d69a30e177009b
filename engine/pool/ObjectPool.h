#pragma once
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

class Scene;

// The copies of one template: those handed out and those returned and kept for reuse.
// A returned copy is switched off, moved to the scene root and keeps its components'
// state; a reused one is placed and switched on again. Owned by the PoolManager; the
// copies themselves are owned by the scene.
class ObjectPool {
public:
    // Makes a fresh copy, under `parent` with the template's local placement, or at the
    // scene root; null (after logging) when the copy cannot be made.
    using Factory = std::function<GameObject*(Scene&, Transform* parent)>;

    ObjectPool(Scene& scene, std::string name, Factory factory);

    // At a world position and rotation, with no parent.
    GameObject* Spawn(const Vector3& position, const Quaternion& rotation);
    // Under `parent`; worldPositionStays keeps the template's placement in world space,
    // otherwise the template's placement becomes local to the parent.
    GameObject* Spawn(Transform* parent, bool worldPositionStays);

    // Makes copies ahead so the first spawns reuse them.
    void Preload(int count);
    // Returned copies kept at most; a copy returned beyond it is destroyed. 0: no bound.
    void SetCapacity(int capacity) { _capacity = capacity; }

    [[nodiscard]] const std::string& Name() const { return _name; }
    [[nodiscard]] int SpawnedCount() const;  // handed out and alive
    [[nodiscard]] int ReturnedCount() const; // kept for reuse

private:
    friend class PoolManager;
    struct Copy {
        GameObject* object = nullptr;
        std::weak_ptr<const char> alive;
        Vector3 localPosition{0.0f}; // the template's placement, restored on reuse
        Quaternion localRotation = Math::Identity();
        Vector3 localScale{1.0f};
        bool out = false;    // handed out, not returned yet
        long generation = 0; // spawns so far; a delayed return only applies to its own spawn
    };

    Copy* Take(Transform* parent, bool worldPositionStays, bool atRoot);
    Copy* Find(const GameObject& object);
    void Return(Copy& copy);
    void DropDead();

    Copy& Keep(GameObject& object);

    Scene& _scene;
    std::string _name;
    Factory _factory;
    std::vector<std::unique_ptr<Copy>> _copies;               // making order: the first returned one is reused first
    std::unordered_map<const GameObject*, Copy*> _byObject;   // the same copies, for Find in constant time
    int _capacity = 0;
};
