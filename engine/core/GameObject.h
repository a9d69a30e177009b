#pragma once
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeId.h"

class Scene;

// One object of a scene: a name, a tag, a layer, its own active flag, a transform
// and components. Owned by its Scene; it owns its components.
class GameObject {
public:
    static constexpr const char* Untagged = "Untagged"; // the tag of an object given none
    GameObject(Scene& scene, std::string name, int instanceId);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    [[nodiscard]] const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    [[nodiscard]] const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag);
    [[nodiscard]] bool CompareTag(const std::string& tag) const { return _tag == tag; }
    [[nodiscard]] int Layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer; }
    [[nodiscard]] int GetInstanceID() const { return _instanceId; }

    [[nodiscard]] bool ActiveSelf() const { return _activeSelf; }
    [[nodiscard]] bool ActiveInHierarchy() const { return _activeInHierarchy; }
    // Switching an object on or off notifies the components of its whole subtree,
    // parent before children, in component order.
    void SetActive(bool active);

    [[nodiscard]] Transform& GetTransform() { return _transform; }
    [[nodiscard]] const Transform& GetTransform() const { return _transform; }
    [[nodiscard]] Scene& GetScene() const { return _scene; }
    [[nodiscard]] bool IsDestroyed() const { return _destroyed; }
    [[nodiscard]] std::weak_ptr<const char> LifetimeToken() const { return _alive; }

    template <class T, class... Args> T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a Component type");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }
    // Adds an already made component (the data loader builds them by type name).
    Component* AddComponent(std::unique_ptr<Component> component) { return Attach(std::move(component)); }

    [[nodiscard]] const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    // The first component that is a T and not destroyed, in component order. The answer is
    // kept per type (a miss too) until a component of this object comes or is destroyed, so
    // a lookup repeated every frame costs a short scan, not a dynamic_cast per component.
    template <class T> [[nodiscard]] T* GetComponent() const {
        using Plain = std::remove_cv_t<T>;
        const std::size_t type = TypeIds::Of<Plain>();
        for (std::size_t i = 0; i < _inlineLookups; ++i)
            if (_firstLookups[i].type == type) return static_cast<Plain*>(_firstLookups[i].found);
        for (const Lookup& kept : _moreLookups)
            if (kept.type == type) return static_cast<Plain*>(kept.found);
        Plain* found = nullptr;
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<Plain*>(c.get()); t && !c->IsDestroyed()) {
                found = t;
                break;
            }
        const Lookup kept{type, static_cast<void*>(found)};
        if (_inlineLookups < _firstLookups.size())
            _firstLookups[_inlineLookups++] = kept;
        else
            _moreLookups.push_back(kept);
        return found;
    }
    template <class T> [[nodiscard]] std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
        return out;
    }
    // Depth-first, this object first. Inactive objects are skipped unless asked for.
    template <class T> [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) {
        T* found = nullptr;
        VisitSubtree(includeInactive, [&](GameObject& o) {
            if (!found) found = o.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T> [[nodiscard]] std::vector<T*> GetComponentsInChildren(bool includeInactive = false) {
        std::vector<T*> out;
        VisitSubtree(includeInactive, [&](GameObject& o) {
            for (T* t : o.GetComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    // This object, then its ancestors.
    template <class T> [[nodiscard]] T* GetComponentInParent(bool includeInactive = false) {
        for (Transform* t = &_transform; t; t = t->Parent()) {
            GameObject& o = t->GetGameObject();
            if (!includeInactive && !o.ActiveInHierarchy()) continue;
            if (T* found = o.GetComponent<T>()) return found;
        }
        return nullptr;
    }

    // Calls visit(object) for this object and its descendants, depth first; stops when
    // visit returns false. Inactive subtrees are skipped unless includeInactive.
    template <class F> bool VisitSubtree(bool includeInactive, F&& visit) {
        if (!includeInactive && !_activeInHierarchy) return true;
        if (!visit(*this)) return false;
        // Copy: a visitor may re-parent.
        std::vector<Transform*> children = _transform.Children();
        for (Transform* child : children)
            if (!child->GetGameObject().VisitSubtree(includeInactive, visit)) return false;
        return true;
    }

private:
    friend class Transform;
    friend class Scene;
    friend class Component;

    Component* Attach(std::unique_ptr<Component> component);
    void OnParentChanged(bool wasActiveInHierarchy);
    void RefreshHierarchyActivation();
    void NotifyActivation(bool active);
    void ApplyComponentState(Component& c);
    // Every change to what GetComponent answers (a component attached, or marked destroyed)
    // calls this before any hook can look again.
    void ForgetLookups() {
        _inlineLookups = 0;
        _moreLookups.clear();
    }

    Scene& _scene;
    std::string _name;
    std::string _tag = Untagged;
    int _layer = 0;
    int _instanceId;
    bool _activeSelf = true;
    bool _activeInHierarchy = false; // set once the object is linked into its scene
    bool _destroyed = false;
    std::size_t _slot = 0; // its index in the scene's object list
    Transform _transform;
    std::vector<std::unique_ptr<Component>> _components;
    struct Lookup {
        std::size_t type; // TypeIds::Of the type asked for
        void* found;      // the T* answered (null: none), as void* so that interfaces fit too
    };
    // GetComponent's kept answers (see ForgetLookups): the first few in the object itself, so
    // that the looks at a new object (the UI asking each one made whether it is a canvas, a
    // patient's parts finding each other) take no memory; the rest after them.
    mutable std::array<Lookup, 4> _firstLookups{};
    mutable std::size_t _inlineLookups = 0;
    mutable std::vector<Lookup> _moreLookups;
    std::shared_ptr<const char> _alive = std::make_shared<const char>(0);
};

template <class T> T* Component::GetComponent() const { return _gameObject->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return _gameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent(bool includeInactive) const {
    return _gameObject->GetComponentInParent<T>(includeInactive);
}
