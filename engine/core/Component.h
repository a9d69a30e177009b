#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/routines/Routine.h"

class GameObject;
class Transform;
class Scene;
class World;
class Collider;
class IObjectResolver;
struct GameTime;

// Base of every scene component. Owned by its GameObject.
//
// Lifecycle, relative to the frame (see World::Tick):
// - Awake: once, when the component first finds its object active in the hierarchy
//   (at AddComponent on an active object, else at the object's first activation).
// - OnEnable / OnDisable: each time the component becomes (in)active and enabled.
// - Start: once, before its first FixedUpdate or Update, whichever comes first.
// - FixedUpdate: every physics step (50 Hz); Update: every frame; LateUpdate: every
//   frame after routines and tweens.
// - OnDestroy: at the end of the frame in which Destroy was called, if it was awoken.
// - OnTrigger*: from the physics step, while this component's object has a collider
//   in contact with a trigger (or is one).
// A throw out of Start, the updates, a trigger handler, a routine, a delayed call or the
// component's own task is logged with the object and component names and disables the
// component; the frame goes on (engine/core/HookGuard.h).
class Component {
public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base hooks do nothing and say so: the scene then drops the component from that
    // hook's list, so only components that override a hook are walked for it.
    virtual void FixedUpdate() { _unusedHooks |= kFixedUpdateHook; }
    virtual void Update() { _unusedHooks |= kUpdateHook; }
    virtual void LateUpdate() { _unusedHooks |= kLateUpdateHook; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // The trigger hooks' bases say so too: the physics step then stops calling that hook.
    virtual void OnTriggerEnter(Collider& /*other*/) { _unusedHooks |= kTriggerEnterHook; }
    virtual void OnTriggerStay(Collider& /*other*/) { _unusedHooks |= kTriggerStayHook; }
    virtual void OnTriggerExit(Collider& /*other*/) { _unusedHooks |= kTriggerExitHook; }

    // The component's injection method: overriders call resolver.Invoke(this, &T::Construct).
    virtual void Inject(IObjectResolver& /*resolver*/) {}

    [[nodiscard]] GameObject& GetGameObject() const { return *_gameObject; }
    [[nodiscard]] Transform& GetTransform() const;
    [[nodiscard]] Scene& GetScene() const;
    [[nodiscard]] World& GetWorld() const;
    [[nodiscard]] const GameTime& Time() const;
    [[nodiscard]] const std::string& Name() const;
    [[nodiscard]] int GetInstanceID() const { return _instanceId; }
    [[nodiscard]] bool CompareTag(const std::string& tag) const;

    [[nodiscard]] bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    [[nodiscard]] bool IsActiveAndEnabled() const;
    [[nodiscard]] bool IsDestroyed() const { return _destroyed; }
    [[nodiscard]] bool IsAwake() const { return _awoken; }
    [[nodiscard]] bool HasStarted() const { return _started; }

    // Takes the component off the FixedUpdate walk until ResumeFixedUpdate, for one with
    // nothing to do for a while (a banknote asleep on the floor): paused, it costs the
    // physics step nothing. Resumed, it is called again from the next walk on, in its
    // place in creation order. Pausing from inside its own FixedUpdate is fine.
    void PauseFixedUpdate() { _pausedHooks |= kFixedUpdateHook; }
    void ResumeFixedUpdate();
    [[nodiscard]] bool FixedUpdatePaused() const { return (_pausedHooks & kFixedUpdateHook) != 0; }

    template <class T> [[nodiscard]] T* GetComponent() const;
    template <class T> [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> [[nodiscard]] T* GetComponentInParent(bool includeInactive = false) const;

    // Starts a routine owned by this component; it runs at once up to its first wait.
    // Refused (invalid handle, error line) when the object is inactive.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle); // also clears the handle
    void StopAllRoutines();
    [[nodiscard]] bool IsRunning(const RoutineHandle& handle) const;

    // Delayed call of one of this component's methods, named so that it can be cancelled.
    // It still runs when the object was deactivated meanwhile; destroying the component cancels it.
    void Invoke(const std::string& name, float delaySeconds, std::function<void()> method);
    void CancelInvoke(const std::string& name);
    void CancelInvoke(); // all of this component's delayed calls
    [[nodiscard]] bool IsInvoking(const std::string& name) const;

    // A weak token that expires when the component is freed; tweens and routines hold it.
    [[nodiscard]] std::weak_ptr<const char> LifetimeToken() const { return _alive; }

private:
    friend class GameObject;
    friend class Scene;
    friend class TriggerTracker;
    GameObject* _gameObject = nullptr;
    int _instanceId = 0;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _destroyed = false; // Destroy was called; freed at the end of the frame
    bool _wasActive = false; // last state notified through OnEnable / OnDisable
    static constexpr unsigned char kFixedUpdateHook = 1, kUpdateHook = 2, kLateUpdateHook = 4;
    static constexpr unsigned char kTriggerEnterHook = 8, kTriggerStayHook = 16, kTriggerExitHook = 32;
    unsigned char _unusedHooks = 0; // hooks found not overridden (their base ran)
    unsigned char _pausedHooks = 0; // hooks the component asked to be left out of
    unsigned char _listedHooks = kFixedUpdateHook | kUpdateHook | kLateUpdateHook; // in the scene's hook lists
    std::uint64_t _creationOrder = 0; // 1 up per scene, the order of the hook walks
    std::size_t _slot = 0;            // its index in the scene's component list
    std::shared_ptr<const char> _alive = std::make_shared<const char>(0);
};

// A weak reference to a component or object that reads as null once it is freed
// (or once Destroy was called on it), for code that keeps pointers across frames.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(T* target)
        : _target(target), _token(target ? target->LifetimeToken() : std::weak_ptr<const char>{}) {} // NOLINT
    [[nodiscard]] T* Get() const {
        return (_target && !_token.expired() && !_target->IsDestroyed()) ? _target : nullptr;
    }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

private:
    T* _target = nullptr;
    std::weak_ptr<const char> _token;
};
