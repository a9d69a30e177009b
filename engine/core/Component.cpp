/*
 * Passes a component's requests on to its GameObject, scene and world. Nearly all of it goes
 * through `_gameObject`, which GameObject::Attach sets, so a component must be attached first;
 * only ResumeFixedUpdate tests for null. Routines and delayed calls go to the world's scheduler
 * with this component as their owner.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/routines/RoutineScheduler.h"

Component::~Component() = default;

Transform& Component::GetTransform() const { return _gameObject->GetTransform(); }
Scene& Component::GetScene() const { return _gameObject->GetScene(); }
World& Component::GetWorld() const { return _gameObject->GetScene().GetWorld(); }
const GameTime& Component::Time() const { return GetWorld().Time(); }
const std::string& Component::Name() const { return _gameObject->Name(); }
bool Component::CompareTag(const std::string& tag) const { return _gameObject->CompareTag(tag); }

void Component::ResumeFixedUpdate() {
    _pausedHooks &= static_cast<unsigned char>(~kFixedUpdateHook);
    // Still listed means it was resumed before being dropped from the walk: clearing the paused
    // bit is enough, and relisting would enter it twice.
    if ((_listedHooks & kFixedUpdateHook) || _destroyed || !_gameObject) return;
    _listedHooks |= kFixedUpdateHook;
    GetScene().Relist(*this, 0);
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    _gameObject->GetScene().NoteActivity();
    // May run OnEnable or OnDisable before returning. On an inactive object neither runs, and the
    // flag counts once the object is activated.
    _gameObject->ApplyComponentState(*this);
}

bool Component::IsActiveAndEnabled() const { return _enabled && !_destroyed && _gameObject->ActiveInHierarchy(); }

RoutineHandle Component::StartRoutine(Routine routine) {
    // Only the object's state matters here: a disabled component on an active object may still
    // start routines.
    if (!_gameObject->ActiveInHierarchy()) {
        Debug::LogError("StartRoutine on '{}' refused: the object is inactive; activate it before starting routines",
                        Name());
        return {};
    }
    return GetWorld().Routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) {
    if (handle.Valid()) GetWorld().Routines().Stop(handle);
    handle = {};
}

void Component::StopAllRoutines() { GetWorld().Routines().StopAll(*this); }

bool Component::IsRunning(const RoutineHandle& handle) const { return GetWorld().Routines().IsRunning(handle); }

void Component::Invoke(const std::string& name, float delaySeconds, std::function<void()> method) {
    GetWorld().Routines().Invoke(*this, name, delaySeconds, std::move(method));
}

void Component::CancelInvoke(const std::string& name) { GetWorld().Routines().CancelInvoke(*this, name); }
void Component::CancelInvoke() { GetWorld().Routines().CancelInvoke(*this); }
bool Component::IsInvoking(const std::string& name) const { return GetWorld().Routines().IsInvoking(*this, name); }
