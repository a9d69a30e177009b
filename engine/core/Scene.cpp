#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/HookGuard.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/routines/BlockPool.h"

namespace {
std::uint64_t gScenesMade = 0;
} // namespace

Scene::Scene(World& world, std::string name) : _world(world), _name(std::move(name)), _serial(++gScenesMade) {}

Scene::~Scene() = default;

GameObject* Scene::CreateGameObject(const std::string& name, Transform* parent, int instanceId) {
    const int id = instanceId != 0 ? instanceId : _nextRuntimeId--;
    auto owned = std::make_unique<GameObject>(*this, name, id);
    GameObject* raw = owned.get();
    raw->_slot = _objects.size();
    _objects.push_back(std::move(owned));
    if (parent)
        raw->GetTransform().SetParent(parent, false);
    else
        raw->RefreshHierarchyActivation();
    return raw;
}

int Scene::ComponentInstanceId(const GameObject& owner, int index) {
    if (owner.GetInstanceID() <= 0) return _nextRuntimeId--;
    // Stable objects give stable component ids: mix the object id with the slot.
    uint32_t h = 2166136261u;
    auto mix = [&h](uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            h ^= (v >> (8 * i)) & 0xffu;
            h *= 16777619u;
        }
    };
    mix(static_cast<uint32_t>(owner.GetInstanceID()));
    mix(static_cast<uint32_t>(index) + 0x9e37u);
    const int id = static_cast<int>(h & 0x7fffffffu);
    return id == 0 ? 1 : id;
}

void Scene::Destroy(GameObject* object, float delaySeconds) {
    if (!object || object->IsDestroyed()) return;
    _destroyQueue.push_back({object, nullptr, _world.Time().time + std::max(0.0f, delaySeconds)});
}

void Scene::Destroy(Component* component, float delaySeconds) {
    if (!component || component->IsDestroyed()) return;
    _destroyQueue.push_back({nullptr, component, _world.Time().time + std::max(0.0f, delaySeconds)});
}

bool Scene::IsDestroyPending(const GameObject& object) const {
    return std::any_of(_destroyQueue.begin(), _destroyQueue.end(),
                       [&](const PendingDestroy& p) { return p.object == &object; });
}

namespace {
// Depth first over a tree nothing re-parents meanwhile, reading the children in place.
template <class F> void WalkTree(GameObject& object, F&& visit) {
    visit(object);
    for (Transform* child : object.GetTransform().Children()) WalkTree(child->GetGameObject(), visit);
}

// A retired copy's new lifetime tokens take kept blocks: every patient that leaves makes
// eight, and each old one's block comes back once the last Ref to it is gone.
template <class T> struct KeptBlocks {
    using value_type = T;
    KeptBlocks() = default;
    template <class U> KeptBlocks(const KeptBlocks<U>&) noexcept {} // NOLINT(google-explicit-constructor)
    T* allocate(std::size_t n) { return static_cast<T*>(BlockPool::Take(n * sizeof(T))); }
    void deallocate(T* block, std::size_t n) noexcept { BlockPool::GiveBack(block, n * sizeof(T)); }
    template <class U> bool operator==(const KeptBlocks<U>&) const noexcept { return true; }
};

std::shared_ptr<const char> NewToken() { return std::allocate_shared<const char>(KeptBlocks<char>{}, '\0'); }
} // namespace

void Scene::Retire(GameObject& root) {
    WalkTree(root, [this](GameObject& o) {
        o._alive = NewToken();
        for (auto& c : o._components) {
            c->StopAllRoutines();
            c->CancelInvoke();
            c->_alive = NewToken();
            _world.NotifyComponentRetired(*c);
        }
    });
}

void Scene::Renew(GameObject& root) {
    WalkTree(root, [this](GameObject& o) {
        RenewOne(o);
        NoteTreeChanged(o); // heard with its new id, as a fresh object's components are
    });
}

void Scene::RenewOne(GameObject& object) {
    NoteActivity();
    // Ids in the order a build draws them: the object's, then its components' in order.
    if (object._instanceId < 0) object._instanceId = _nextRuntimeId--;
    // Last in creation order, as a new object is.
    const size_t from = object._slot;
    if (from < _objects.size() && _objects[from].get() == &object) {
        std::rotate(_objects.begin() + static_cast<std::ptrdiff_t>(from),
                    _objects.begin() + static_cast<std::ptrdiff_t>(from) + 1, _objects.end());
        for (size_t i = from; i < _objects.size(); ++i)
            if (_objects[i]) _objects[i]->_slot = i;
        if (_firstObjectHole != SIZE_MAX) _firstObjectHole = std::min(_firstObjectHole, from);
    }
    if (const auto tagged = std::find(_tagged.begin(), _tagged.end(), &object); tagged != _tagged.end()) {
        _tagged.erase(tagged);
        _tagged.push_back(&object); // last in _objects now, so last among the tagged
    }
    for (size_t i = 0; i < object._components.size(); ++i) {
        Component& c = *object._components[i];
        if (c._instanceId < 0) c._instanceId = ComponentInstanceId(object, static_cast<int>(i));
        // Out of every list at its old place; its Start lists it again at the new one.
        ForgetHooks(c);
        c._listedHooks = static_cast<unsigned char>(c._listedHooks & c._unusedHooks);
        _components[c._slot] = nullptr;
        _firstComponentHole = std::min(_firstComponentHole, c._slot);
        c._creationOrder = ++_nextCreationOrder;
        c._slot = _components.size();
        _components.push_back(&c);
        c._awoken = false;
        c._started = false;
        c._pausedHooks = 0;
    }
    _needsCompact = true;
    ++_componentsGeneration;
}

std::vector<GameObject*> Scene::RootObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& o : _objects)
        if (o && !o->GetTransform().Parent() && !o->IsDestroyed()) roots.push_back(o.get());
    return roots;
}

GameObject* Scene::FindWithTag(const std::string& tag) const {
    for (GameObject* o : _tagged)
        if (o->ActiveInHierarchy() && o->CompareTag(tag)) return o;
    return nullptr;
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    for (GameObject* o : _tagged)
        if (o->ActiveInHierarchy() && o->CompareTag(tag)) out.push_back(o);
    return out;
}

void Scene::NoteTag(GameObject& object) {
    NoteActivity();
    const auto listed = std::find(_tagged.begin(), _tagged.end(), &object);
    const bool tagged = !object.CompareTag(GameObject::Untagged);
    if (listed != _tagged.end()) {
        if (!tagged) _tagged.erase(listed);
        return;
    }
    if (!tagged) return;
    // Tags are set as a scene loads, so walking the objects here costs nothing per frame and
    // keeps the searches answering in the order they always did.
    auto at = _tagged.begin();
    for (const auto& o : _objects) {
        if (!o) continue;
        if (o.get() == &object) break;
        if (at != _tagged.end() && o.get() == *at) ++at;
    }
    _tagged.insert(at, &object);
}

GameObject* Scene::Find(const std::string& name) const {
    for (const auto& o : _objects)
        if (o && o->ActiveInHierarchy() && o->Name() == name) return o.get();
    return nullptr;
}

GameObject* Scene::FindByInstanceId(int instanceId) const {
    for (const auto& o : _objects)
        if (o && o->GetInstanceID() == instanceId && !o->IsDestroyed()) return o.get();
    return nullptr;
}

void Scene::RunPendingStarts() {
    // Start may enable further components; those start in the same pass.
    // NOLINTNEXTLINE(modernize-loop-convert)
    for (size_t i = 0; i < _pendingStart.size(); ++i) {
        Component* c = _pendingStart[i];
        if (!c || c->_started || !c->IsActiveAndEnabled()) continue;
        c->_started = true;
        // Back into the walks it left while it lay switched off unstarted (see CallHook),
        // before the walk that follows this pass.
        for (int hook = 0; hook < 3; ++hook) {
            const auto bit = static_cast<unsigned char>(1u << hook);
            if ((c->_listedHooks | c->_pausedHooks) & bit) continue;
            c->_listedHooks = static_cast<unsigned char>(c->_listedHooks | bit);
            Relist(*c, hook);
        }
        GuardedHook(*c, "Start", [c] { c->Start(); });
    }
    // One switched off before its Start comes back with its OnEnable (GameObject::
    // ApplyComponentState queues it again), so copies a pool keeps ready cost no pass.
    std::erase_if(_pendingStart, [](Component* c) { return !c || c->_started || !c->IsActiveAndEnabled(); });
}

// The three per-frame walks read their hook's list by index up to its length at the
// start: components added during the walk get their first call in the next frame, and
// nothing is freed before the frame ends.
// A hook that throws disables its component (HookGuard.h); the walk goes on.
void Scene::ApplyRelist(int hook) {
    std::vector<Component*>& pending = _relist[static_cast<size_t>(hook)];
    if (pending.empty()) return;
    std::vector<Component*>& list = _hookLists[static_cast<size_t>(hook)];
    if (_hookListHoles[static_cast<size_t>(hook)]) {
        std::erase(list, nullptr);
        _hookListHoles[static_cast<size_t>(hook)] = false;
    }
    const auto byCreation = [](const Component* a, const Component* b) { return a->_creationOrder < b->_creationOrder; };
    for (Component* c : pending) {
        if (!c) continue; // destroyed while waiting
        const auto at = std::lower_bound(list.begin(), list.end(), c, byCreation);
        if (at == list.end() || *at != c) list.insert(at, c);
    }
    pending.clear();
}

void Scene::CameOn(Component& c) {
    for (int hook = 0; hook < 3; ++hook) {
        const auto bit = static_cast<unsigned char>(1u << hook);
        if ((c._listedHooks | c._pausedHooks) & bit) continue;
        c._listedHooks = static_cast<unsigned char>(c._listedHooks | bit);
        if (hook == _walkingHook)
            _cameOn.push_back(&c);
        else
            Relist(c, hook);
    }
}

// Whether a walk drops `c` after reaching it: its hook is not overridden or paused, or it is
// switched off. A component switched off leaves every walk until it is switched on again
// (Scene::CameOn, or its Start for one that never started), so the copies a pool keeps and
// the rooms and staff of closed zones cost the walks nothing. An unused hook stays dropped for
// good: its bit in _listedHooks stays set, so nothing lists it again.
bool Scene::Dropped(Component& c, unsigned char bit, bool active) {
    if (!((c._unusedHooks | c._pausedHooks) & bit) && active) return false;
    if (!(c._unusedHooks & bit)) c._listedHooks = static_cast<unsigned char>(c._listedHooks & ~bit);
    return true;
}
void Scene::CallCameOn(unsigned char bit, const char* name, void (Component::*call)(), std::uint64_t before) {
    for (;;) {
        // The next in creation order that the walk has not passed.
        size_t next = _cameOn.size();
        for (size_t j = 0; j < _cameOn.size(); ++j) {
            const Component* c = _cameOn[j];
            if (c && c->_creationOrder > _walkedOrder && c->_creationOrder < before &&
                (next == _cameOn.size() || c->_creationOrder < _cameOn[next]->_creationOrder))
                next = j;
        }
        if (next == _cameOn.size()) return;
        Component* c = _cameOn[next];
        _walkedOrder = c->_creationOrder;
        const bool active = ActiveAndEnabled(*c);
        if (c->_started && !(c->_pausedHooks & bit) && active) GuardedHook(*c, name, [c, call] { (c->*call)(); });
        if (Dropped(*c, bit, active)) _cameOn[next] = nullptr;
    }
}

void Scene::CallHook(int hook, unsigned char bit, const char* name, void (Component::*call)()) {
    ApplyRelist(hook);
    std::vector<Component*>& list = _hookLists[static_cast<size_t>(hook)];
    _walkingHook = hook;
    _walkedOrder = 0;
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        if (!c) continue;
        if (!_cameOn.empty()) CallCameOn(bit, name, call, c->_creationOrder);
        _walkedOrder = c->_creationOrder;
        const bool active = ActiveAndEnabled(*c);
        if (c->_started && !(c->_pausedHooks & bit) && active)
            GuardedHook(*c, name, [c, call] { (c->*call)(); });
        if (Dropped(*c, bit, active)) {
            list[i] = nullptr; // by index: the call may have grown the list
            _hookListHoles[static_cast<size_t>(hook)] = true;
        }
    }
    if (!_cameOn.empty()) CallCameOn(bit, name, call, UINT64_MAX);
    // Those it had passed, and those called that stay, take their places at the next walk.
    for (Component* c : _cameOn)
        if (c) Relist(*c, hook);
    _cameOn.clear();
    _walkingHook = -1;
    if (_hookListHoles[static_cast<size_t>(hook)]) {
        std::erase(list, nullptr);
        _hookListHoles[static_cast<size_t>(hook)] = false;
    }
}

void Scene::CallFixedUpdate() { CallHook(0, Component::kFixedUpdateHook, "FixedUpdate", &Component::FixedUpdate); }

void Scene::CallUpdate() { CallHook(1, Component::kUpdateHook, "Update", &Component::Update); }

void Scene::CallLateUpdate() { CallHook(2, Component::kLateUpdateHook, "LateUpdate", &Component::LateUpdate); }

void Scene::ProcessDestroyQueue(double now) {
    // OnDestroy may destroy more; those due now go in the same pass.
    // NOLINTNEXTLINE(modernize-loop-convert)
    for (size_t i = 0; i < _destroyQueue.size(); ++i) {
        PendingDestroy p = _destroyQueue[i];
        if (p.dueTime > now + 1e-9) continue;
        _destroyQueue[i] = {};
        if (p.object) DestroyNow(*p.object);
        if (p.component) DestroyNow(*p.component);
    }
    std::erase_if(_destroyQueue, [](const PendingDestroy& p) { return !p.object && !p.component; });
    if (_needsCompact) Compact();
}

void Scene::NoteTreeChanged(GameObject& object) {
    ++_treeGeneration;
    _world.NotifyTreeChanged(object);
}

void Scene::DestroyNow(Component& component) {
    if (component._destroyed) return;
    NoteTreeChanged(*component._gameObject);
    component._destroyed = true;
    component._gameObject->ForgetLookups();
    component._gameObject->ApplyComponentState(component); // OnDisable if it was active
    if (component._awoken) component.OnDestroy();
    _world.NotifyComponentDestroyed(component);
    Unlist(component);
    for (auto& p : _destroyQueue)
        if (p.component == &component) p = {};
    auto& list = component._gameObject->_components;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& u) { return u.get() == &component; });
    if (it != list.end()) list.erase(it);
    _needsCompact = true;
}

void Scene::DestroyNow(GameObject& object) {
    if (object._destroyed) return;
    NoteTreeChanged(object);
    // Everything below goes too: collect first, then switch the whole subtree off
    // so that OnDisable runs before any OnDestroy. Nothing re-parents while collecting,
    // so the children are read in place.
    std::vector<GameObject*> subtree = std::move(_doomed); // a hook may destroy another subtree meanwhile
    subtree.clear();
    subtree.push_back(&object);
    for (size_t i = 0; i < subtree.size(); ++i)
        for (Transform* child : subtree[i]->_transform.Children()) subtree.push_back(&child->GetGameObject());
    object._destroyed = true;
    object.RefreshHierarchyActivation();
    for (GameObject* o : subtree) {
        o->_destroyed = true;
        for (auto& c : o->_components) {
            if (c->_destroyed) continue;
            c->_destroyed = true;
            o->ForgetLookups();
            if (c->_awoken) c->OnDestroy();
            _world.NotifyComponentDestroyed(*c);
            Unlist(*c);
        }
    }
    object.GetTransform().SetParent(nullptr, true);
    // Every entry still queued is about a live object or component: those of the subtree are
    // the ones whose object is now marked destroyed.
    for (auto& p : _destroyQueue)
        if ((p.object && p.object->_destroyed) || (p.component && p.component->_gameObject->_destroyed)) p = {};
    std::erase_if(_tagged, [](const GameObject* o) { return o->_destroyed; });
    // The objects are freed when the frame's destruction ends; their slots wait there as nulls.
    for (GameObject* o : subtree) {
        _freed.push_back(std::move(_objects[o->_slot]));
        _firstObjectHole = std::min(_firstObjectHole, o->_slot);
    }
    subtree.clear();
    _doomed = std::move(subtree);
    _needsCompact = true;
}

Scene::TypedList& Scene::AddTypedList(std::size_t type) const {
    if (type >= _byType.size()) _byType.resize(type + 1);
    _byType[type] = std::make_unique<TypedList>();
    return *_byType[type];
}

void Scene::ForgetTyped(const Component& component) {
    const auto before = [](const std::pair<Component*, void*>& entry, std::uint64_t order) {
        return entry.first->_creationOrder < order;
    };
    for (const auto& kept : _byType) {
        if (!kept) continue;
        TypedList& list = *kept;
        if (component._creationOrder > list.scannedOrder) continue; // never looked at by this search
        const auto it = std::lower_bound(list.items.begin(), list.items.end(), component._creationOrder, before);
        if (it != list.items.end() && it->first == &component) list.items.erase(it);
    }
}

void Scene::ForgetHooks(const Component& component) {
    ForgetTyped(component);
    for (auto& pending : _relist)
        for (Component*& c : pending)
            if (c == &component) c = nullptr;
    for (Component*& c : _cameOn)
        if (c == &component) c = nullptr;
    for (size_t h = 0; h < _hookLists.size(); ++h) {
        // Listed only while its bit is set, and never again once its base hook ran (the walk
        // that saw it run dropped it): most components of a leaving patient are in no list.
        const auto bit = static_cast<unsigned char>(1u << h);
        if (!(component._listedHooks & bit) || (component._unusedHooks & bit)) continue;
        auto& list = _hookLists[h];
        auto it = std::find(list.begin(), list.end(), &component);
        if (it == list.end()) continue;
        *it = nullptr;
        _hookListHoles[h] = true;
    }
}

void Scene::Unlist(Component& component) {
    NoteActivity();
    _components[component._slot] = nullptr;
    _firstComponentHole = std::min(_firstComponentHole, component._slot);
    ForgetHooks(component);
    ++_componentsGeneration;
    std::replace(_pendingStart.begin(), _pendingStart.end(), &component, static_cast<Component*>(nullptr));
}

void Scene::Compact() {
    // Null slots are dropped and the slots after the first of them renumbered, once a frame.
    if (_firstComponentHole < _components.size()) {
        const auto from = _components.begin() + static_cast<std::ptrdiff_t>(_firstComponentHole);
        _components.erase(std::remove(from, _components.end(), nullptr), _components.end());
        for (size_t i = _firstComponentHole; i < _components.size(); ++i) _components[i]->_slot = i;
    }
    _firstComponentHole = SIZE_MAX;
    if (_firstObjectHole < _objects.size()) {
        const auto from = _objects.begin() + static_cast<std::ptrdiff_t>(_firstObjectHole);
        _objects.erase(std::remove(from, _objects.end(), nullptr), _objects.end());
        for (size_t i = _firstObjectHole; i < _objects.size(); ++i) _objects[i]->_slot = i;
    }
    _firstObjectHole = SIZE_MAX;
    _freed.clear();
    for (size_t h = 0; h < _hookLists.size(); ++h) {
        if (!_hookListHoles[h]) continue;
        std::erase(_hookLists[h], nullptr);
        _hookListHoles[h] = false;
    }
    ++_componentsGeneration;
    _needsCompact = false;
}

void Scene::Unload() {
    for (GameObject* root : RootObjects()) DestroyNow(*root);
    _destroyQueue.clear();
    Compact();
}
