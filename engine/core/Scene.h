#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

class World;

// The objects of one loaded scene. Owns every GameObject; keeps the components in
// creation order, which is the order of their per-frame calls.
class Scene {
public:
    Scene(World& world, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    [[nodiscard]] const std::string& Name() const { return _name; }
    [[nodiscard]] World& GetWorld() const { return _world; }

    // instanceId 0 gives a run-time id (negative); the data loader passes ids derived
    // from the scene file, so a scene object has the same id on every run.
    GameObject* CreateGameObject(const std::string& name, Transform* parent = nullptr, int instanceId = 0);

    // Deferred: the object (with its subtree) or component is removed at the end of
    // the frame in which the delay has run out.
    void Destroy(GameObject* object, float delaySeconds = 0.0f);
    void Destroy(Component* component, float delaySeconds = 0.0f);
    [[nodiscard]] bool IsDestroyPending(const GameObject& object) const;

    [[nodiscard]] std::vector<GameObject*> RootObjects() const;
    [[nodiscard]] const std::vector<std::unique_ptr<GameObject>>& Objects() const { return _objects; }
    [[nodiscard]] int ComponentCount() const { return static_cast<int>(_components.size()); }

    // Scene searches, in object creation order.
    template <class T> [[nodiscard]] T* FindObjectOfType(bool includeInactive = false) const {
        for (Component* c : _components)
            if (auto* t = dynamic_cast<T*>(c); t && Visible(*c, includeInactive)) return t;
        return nullptr;
    }
    template <class T> [[nodiscard]] std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : _components)
            if (auto* t = dynamic_cast<T*>(c); t && Visible(*c, includeInactive)) out.push_back(t);
        return out;
    }
    [[nodiscard]] GameObject* FindWithTag(const std::string& tag) const;            // active only
    [[nodiscard]] std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;
    [[nodiscard]] GameObject* Find(const std::string& name) const;                   // active only
    [[nodiscard]] GameObject* FindByInstanceId(int instanceId) const;

    // Frame steps, called by World::Tick.
    void RunPendingStarts();
    void CallFixedUpdate();
    void CallUpdate();
    void CallLateUpdate();
    void ProcessDestroyQueue(double now); // now: game time
    // Disables and destroys everything (scene switch, world shutdown).
    void Unload();

private:
    friend class GameObject;
    void RegisterComponent(Component& c) { _components.push_back(&c); }
    void QueueStart(Component& c) { _pendingStart.push_back(&c); }
    int ComponentInstanceId(const GameObject& owner, int index);
    static bool Visible(const Component& c, bool includeInactive) {
        return !c.IsDestroyed() && (includeInactive || c.GetGameObject().ActiveInHierarchy());
    }
    void DestroyNow(GameObject& object);
    void DestroyNow(Component& component);
    void Compact();

    struct PendingDestroy {
        GameObject* object = nullptr;
        Component* component = nullptr;
        double dueTime = 0.0;
    };

    World& _world;
    std::string _name;
    std::vector<std::unique_ptr<GameObject>> _objects;
    std::vector<Component*> _components;   // creation order; null slots compacted at frame end
    std::vector<Component*> _pendingStart; // enabled but not started yet
    std::vector<PendingDestroy> _destroyQueue;
    int _nextRuntimeId = -1;
    bool _needsCompact = false;
};
