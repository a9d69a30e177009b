/*
 * Keeps each object's active state in step with its ancestors and turns changes into component
 * hooks. SetActive and a change of parent lead to RefreshHierarchyActivation, which recomputes the
 * state; if it changed, NotifyActivation stores it, updates the components and then refreshes the
 * children. Attach and Component::SetEnabled join at ApplyComponentState, where Awake, OnEnable
 * and OnDisable are called.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Scene.h"
#include "engine/core/World.h"

void GameObject::SetTag(std::string tag) {
    _tag = std::move(tag);
    _scene.NoteTag(*this);
}

GameObject::GameObject(Scene& scene, std::string name, int instanceId)
    : _scene(scene), _name(std::move(name)), _instanceId(instanceId), _transform(*this) {}

GameObject::~GameObject() = default;

Component* GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // Set before registering and before any hook, since the component reaches its scene and name
    // through it.
    raw->_gameObject = this;
    raw->_instanceId = _scene.ComponentInstanceId(*this, static_cast<int>(_components.size()));
    _components.push_back(std::move(component));
    ForgetLookups();
    _scene.RegisterComponent(*raw);
    ApplyComponentState(*raw);
    return raw;
}

void GameObject::ApplyComponentState(Component& c) {
    if (_activeInHierarchy && !c._awoken && !c._destroyed) {
        // Set before the call, so an Awake that leads back here, say through SetEnabled, does not
        // run twice.
        c._awoken = true;
        c.Awake();
    }
    // Worked out after Awake, which may have disabled the component; OnEnable is then skipped.
    const bool shouldBeActive = _activeInHierarchy && c._enabled && !c._destroyed && c._awoken;
    if (shouldBeActive && !c._wasActive) {
        c._wasActive = true;
        if (!c._started)
            _scene.QueueStart(c);
        else
            _scene.CameOn(c);
        c.OnEnable();
    } else if (!shouldBeActive && c._wasActive) {
        c._wasActive = false;
        c.OnDisable();
    }
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    RefreshHierarchyActivation();
}

void GameObject::OnParentChanged(bool) { RefreshHierarchyActivation(); }

void GameObject::RefreshHierarchyActivation() {
    const Transform* parent = _transform.Parent();
    const bool now = _activeSelf && !_destroyed && (parent == nullptr || parent->GetGameObject().ActiveInHierarchy());
    // Stops the walk down: under a child that is itself switched off, nothing changes when the
    // parent is toggled.
    if (now == _activeInHierarchy) return;
    NotifyActivation(now);
}

void GameObject::NotifyActivation(bool active) {
    // Stored first, because the components and children below read it to work out their own state.
    _activeInHierarchy = active;
    _scene.NoteActivity();
    // Index loop: Awake may add components to this very object.
    // NOLINTNEXTLINE(modernize-loop-convert)
    for (size_t i = 0; i < _components.size(); ++i) ApplyComponentState(*_components[i]);
    if (!active) _scene.GetWorld().NotifyObjectDeactivated(*this);
    // The children as they are now (a hook below may re-parent), kept on the scene's stack:
    // the deeper levels go above them and leave it as they found it.
    std::vector<Transform*>& walk = _scene._activationWalk;
    const size_t from = walk.size();
    walk.insert(walk.end(), _transform.Children().begin(), _transform.Children().end());
    const size_t to = walk.size();
    // Indexed afresh each time: deeper levels append to the same vector and may reallocate it.
    for (size_t i = from; i < to; ++i) walk[i]->GetGameObject().RefreshHierarchyActivation();
    walk.resize(from);
}
