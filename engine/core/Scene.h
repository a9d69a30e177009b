#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/TypeId.h"

class World;

// The objects of one loaded scene. Owns every GameObject; keeps the components in
// creation order, which is the order of their per-frame calls.
class Scene {
    using TypedComponents = std::vector<std::pair<Component*, void*>>;
    struct TypedList {
        std::uint64_t scannedOrder = 0; // every component created up to this order has been looked at
        TypedComponents items;          // in creation order
    };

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

    // For kept copies that come back as new objects (a pool's patients). Retire, on a
    // switched-off tree as it is put away: whatever held it or its components through a
    // lifetime token (a Ref, a tween's link, a pool's delayed return) lets go at once, as at
    // a destroy, and its components' routines and delayed calls end; the objects stay.
    void Retire(GameObject& root);
    // Renew, on a switched-off tree about to be handed out again: new run-time ids, drawn
    // as a fresh build of the same tree draws them, the newest creation order (its hooks,
    // searches and tag search come after every older object's, as a fresh copy's do), and
    // components that have neither woken nor started nor paused a hook, so switching it on
    // runs Awake, OnEnable and Start again. Components keep their fields: putting back the
    // template's values is the caller's part (Template::Reapply).
    void Renew(GameObject& root);

    [[nodiscard]] std::vector<GameObject*> RootObjects() const;
    // Every live object in creation order. Inside the frame's destruction step (OnDestroy) the
    // objects destroyed in it leave null slots until the step ends.
    [[nodiscard]] const std::vector<std::unique_ptr<GameObject>>& Objects() const { return _objects; }
    [[nodiscard]] int ComponentCount() const { return static_cast<int>(_components.size()); }
    // Changes whenever a component comes or goes or an object changes parent, so an answer
    // worked out from the tree (is a canvas the outermost one) can be kept while it stays.
    [[nodiscard]] std::uint64_t TreeGeneration() const { return _treeGeneration; }
    // Moves TreeGeneration on and tells the world's systems where (WorldSystem::OnTreeChanged).
    void NoteTreeChanged(GameObject& object);
    // Changes whenever an object is switched on or off in the hierarchy, a component is enabled
    // or disabled, comes or goes, or a tag changes: an answer worked out from which objects and
    // components are live and how they are tagged (the main camera) can be kept while it stays.
    [[nodiscard]] std::uint64_t ActivityGeneration() const { return _activityGeneration; }
    void NoteActivity() { ++_activityGeneration; }
    // Unique to this scene among every scene made in this run, so that a kept answer is not
    // taken for one about another scene made where a freed one lay.
    [[nodiscard]] std::uint64_t Serial() const { return _serial; }

    // Scene searches, in object creation order.
    template <class T> [[nodiscard]] T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& [c, t] : ComponentsOf<T>())
            if (Visible(*c, includeInactive)) return static_cast<T*>(t);
        return nullptr;
    }
    // The same answer as FindObjectsOfType, read in place from the kept answer instead
    // of copied: for searches that run every frame. Components of the type added or
    // removed while walking it may or may not be seen by that walk.
    template <class T> class View {
    public:
        struct End {};
        class Iterator {
        public:
            Iterator(const TypedComponents& items, bool includeInactive) : _items(&items), _all(includeInactive) {
                Skip();
            }
            T* operator*() const { return static_cast<T*>((*_items)[_index].second); }
            Iterator& operator++() {
                ++_index;
                Skip();
                return *this;
            }
            bool operator!=(End) const { return _index < _items->size(); }
            bool operator==(End) const { return _index >= _items->size(); }

        private:
            void Skip() {
                while (_index < _items->size() && !Visible(*(*_items)[_index].first, _all)) ++_index;
            }
            const TypedComponents* _items;
            size_t _index = 0;
            bool _all;
        };
        View(const TypedComponents& items, bool includeInactive) : _items(items), _all(includeInactive) {}
        [[nodiscard]] Iterator begin() const { return Iterator(_items, _all); }
        [[nodiscard]] End end() const { return {}; }
        [[nodiscard]] bool empty() const { return !(begin() != end()); }

    private:
        const TypedComponents& _items;
        bool _all;
    };
    template <class T> [[nodiscard]] View<T> ObjectsOfType(bool includeInactive = false) const {
        return View<T>(ComponentsOf<T>(), includeInactive);
    }
    template <class T> [[nodiscard]] std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& [c, t] : ComponentsOf<T>())
            if (Visible(*c, includeInactive)) out.push_back(static_cast<T*>(t));
        return out;
    }
    [[nodiscard]] GameObject* FindWithTag(const std::string& tag) const; // active only
    [[nodiscard]] std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;
    [[nodiscard]] GameObject* Find(const std::string& name) const; // active only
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
    void RegisterComponent(Component& c) {
        c._creationOrder = ++_nextCreationOrder;
        NoteTreeChanged(c.GetGameObject());
        c._slot = _components.size();
        _components.push_back(&c);
        NoteActivity();
        for (auto& list : _hookLists) list.push_back(&c);
        ++_componentsGeneration;
    }
    // Walks one hook's list; components added meanwhile get their first call next frame.
    void CallHook(int hook, unsigned char bit, const char* name, void (Component::*call)());
    friend class Component;
    // A component that paused a hook and resumed it goes back into that hook's list at
    // the start of its next walk (never during one, which walks by index).
    void Relist(Component& c, int hook) { _relist[static_cast<size_t>(hook)].push_back(&c); }
    void ApplyRelist(int hook);
    // A started component switched on again (GameObject::ApplyComponentState) goes back into
    // the walks it left while it was off. One switched on during a walk ahead of where that
    // walk has got is called in it, as if it had never left.
    void CameOn(Component& c);
    // Calls those switched on during the walk whose place lies before `before` (a creation order).
    void CallCameOn(unsigned char bit, const char* name, void (Component::*call)(), std::uint64_t before);
    static bool Dropped(Component& c, unsigned char bit, bool active);
    void QueueStart(Component& c) { _pendingStart.push_back(&c); }
    // Keeps _tagged in step with an object's tag (GameObject::SetTag).
    void NoteTag(GameObject& object);
    int ComponentInstanceId(const GameObject& owner, int index);
    // Component::IsActiveAndEnabled read in place: the hook walks ask it of every listed
    // component every frame, and a call out per component costs more than the test.
    static bool ActiveAndEnabled(const Component& c) {
        return c._enabled && !c._destroyed && c._gameObject->_activeInHierarchy;
    }
    static bool Visible(const Component& c, bool includeInactive) {
        return !c.IsDestroyed() && (includeInactive || c.GetGameObject().ActiveInHierarchy());
    }
    // Every component that is a T, in creation order, each with its T* (as void*, so that
    // interfaces not derived from Component fit too). Searches run every frame and a
    // dynamic_cast over every component costs more than the rest of a frame's logic, so
    // the answer is kept and brought up to date: a component added since the last look is
    // cast once (new ones sit at the end of the creation order), and a destroyed one leaves
    // every kept answer at once (ForgetTyped).
    template <class T> const TypedComponents& ComponentsOf() const {
        TypedList& list = TypedListOf(TypeIds::Of<T>());
        if (list.scannedOrder != _nextCreationOrder) {
            auto from = _components.end();
            while (from != _components.begin() && (!*(from - 1) || (*(from - 1))->_creationOrder > list.scannedOrder))
                --from;
            for (auto it = from; it != _components.end(); ++it)
                if (T* t = *it ? dynamic_cast<T*>(*it) : nullptr) list.items.emplace_back(*it, static_cast<void*>(t));
            list.scannedOrder = _nextCreationOrder;
        }
        return list.items;
    }
    TypedList& TypedListOf(std::size_t type) const {
        if (type < _byType.size() && _byType[type]) return *_byType[type];
        return AddTypedList(type);
    }
    TypedList& AddTypedList(std::size_t type) const;
    // Takes a component being destroyed out of every kept search answer.
    void ForgetTyped(const Component& component);
    void DestroyNow(GameObject& object);
    void DestroyNow(Component& component);
    void RenewOne(GameObject& object);
    void ForgetHooks(const Component& component);
    // Takes a component out of the frame's lists as it is destroyed: its slot in _components
    // by its index, the hook lists only where it may still be listed.
    void Unlist(Component& component);
    void Compact();

    struct PendingDestroy {
        GameObject* object = nullptr;
        Component* component = nullptr;
        double dueTime = 0.0;
    };

    World& _world;
    std::string _name;
    // Creation order; each object knows its slot. A destroyed object leaves a null slot and
    // waits in _freed until the frame's destruction ends (Compact), so that a patient leaving
    // a hospital of thousands of objects costs no walk of them all.
    std::vector<std::unique_ptr<GameObject>> _objects;
    std::vector<std::unique_ptr<GameObject>> _freed;
    std::vector<GameObject*> _doomed; // DestroyNow's subtree, kept for its capacity
    // The objects with a tag other than "Untagged", in _objects order: a few dozen in a
    // level of thousands, and FindWithTag is asked every frame while its answer is absent
    // (the main camera switched off behind a focus camera).
    std::vector<GameObject*> _tagged;
    std::vector<Component*> _components; // creation order, each at its _slot; null slots compacted at frame end
    // Per hook (FixedUpdate, Update, LateUpdate), the components that may override it, in
    // creation order: every new component is listed, and dropped after its first call shows
    // the base hook ran, while it pauses the hook, or while it is switched off. Null slots are
    // removed after the walk.
    std::array<std::vector<Component*>, 3> _hookLists;
    std::array<bool, 3> _hookListHoles{};
    std::array<std::vector<Component*>, 3> _relist; // resumed since the hook's last walk
    int _walkingHook = -1;            // the hook being walked, -1 between walks
    std::uint64_t _walkedOrder = 0;   // the creation order of the last component that walk reached
    std::vector<Component*> _cameOn;  // switched on during that walk (see CameOn)
    std::uint64_t _nextCreationOrder = 0;
    std::uint64_t _treeGeneration = 0; // see TreeGeneration
    std::uint64_t _activityGeneration = 0; // see ActivityGeneration
    std::uint64_t _serial;
    // Search answers by TypeIds::Of their type; null where the type was never searched. Each
    // list lives apart so that a View keeps reading it while another type's first search
    // grows the index.
    mutable std::vector<std::unique_ptr<TypedList>> _byType;
    std::uint64_t _componentsGeneration = 0; // bumped whenever _components changes
    std::vector<Component*> _pendingStart;   // enabled but not started yet
    std::vector<PendingDestroy> _destroyQueue;
    int _nextRuntimeId = -1;
    bool _needsCompact = false;
    // GameObject::NotifyActivation's children to pass the change on to, every level of the
    // walk above the last: a pooled copy's switch reaches each descendant without a copy.
    std::vector<Transform*> _activationWalk;
    // The first slot of _objects and _components that may be null: compaction renumbers from there.
    std::size_t _firstObjectHole = SIZE_MAX;
    std::size_t _firstComponentHole = SIZE_MAX;
};
