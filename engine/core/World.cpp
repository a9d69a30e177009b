#include "engine/core/World.h"

#include "engine/core/Log.h"
#include "engine/routines/RoutineScheduler.h"

World::World(uint32_t seed) : _random(seed) {
    _routines = &AddSystem(std::make_unique<RoutineScheduler>(*this));
    _scene = std::make_unique<Scene>(*this, "Untitled");
}

World::~World() { UnloadCurrent(); }

void World::UnloadCurrent() {
    if (!_scene) return;
    for (auto& s : _systems) s->OnSceneUnloading(*_scene);
    _scene->Unload();
}

bool World::RefusedInTick(const char* call, const std::string& name) const {
    if (!_inTick) return false;
    Debug::LogError("{}(\"{}\") refused during the frame: switching now would free components that are still running; "
                    "call LoadScene(\"{}\"), which switches at the end of the frame",
                    call, name, name);
    return true;
}

Scene& World::ResetScene(const std::string& name) {
    if (RefusedInTick("ResetScene", name)) return *_scene;
    UnloadCurrent();
    _scene = std::make_unique<Scene>(*this, name);
    return *_scene;
}

bool World::LoadSceneNow(const std::string& name) {
    if (RefusedInTick("LoadSceneNow", name)) return false;
    ResetScene(name);
    if (!_sceneLoader) {
        Debug::LogError("LoadScene(\"{}\"): this world has no scene loader; set one with SetSceneLoader", name);
        return false;
    }
    return _sceneLoader(*this, *_scene, name);
}

void World::Pause(const std::string& reason) { ++_pauseReasons[reason]; }

void World::Resume(const std::string& reason) {
    auto it = _pauseReasons.find(reason);
    if (it == _pauseReasons.end()) {
        Debug::LogError("World::Resume(\"{}\"): the world is not paused for that reason; pair each Resume with a Pause "
                        "of the same reason",
                        reason);
        return;
    }
    if (--it->second == 0) _pauseReasons.erase(it);
}

int World::PauseCount(const std::string& reason) const {
    auto it = _pauseReasons.find(reason);
    return it == _pauseReasons.end() ? 0 : it->second;
}

void World::TickPaused(float dt) {
    // Game time stands: every game clock reads a frame of 0 seconds.
    _pausedSeconds += dt;
    _time.frameDeltaTime = 0.0f;
    _time.deltaTime = 0.0f;
    for (auto& s : _systems) s->WhilePaused(*this);
    _scene->ProcessDestroyQueue(_time.time);
    _inTick = false;
    SwitchRequestedScene();
    for (auto& s : _systems) s->Render(*this);
}

void World::SwitchRequestedScene() {
    if (_pendingScene.empty()) return;
    const std::string next = std::move(_pendingScene);
    _pendingScene.clear();
    if (!LoadSceneNow(next)) _failedScene = next;
}

void World::Tick(float dt) {
    _inTick = true;
    struct TickEnd { // a system that throws out of the frame must not leave the world refusing switches
        bool& inTick;
        ~TickEnd() { inTick = false; }
    } tickEnd{_inTick};
    _time.frameCount++;
    _time.realTime = _realClock ? _realClock->Now() : _time.realTime + dt;
    if (IsPaused()) return TickPaused(dt);
    _time.frameDeltaTime = dt;
    _time.time += dt;

    // 1. Physics steps at a fixed rate: components' FixedUpdate, then the systems
    //    (physics integration and trigger notifications, routines waiting for a step).
    _fixedAccumulator += dt;
    int steps = 0;
    const double fixedDt = _time.fixedDeltaTime;
    while (_fixedAccumulator + 1e-9 >= fixedDt) {
        _fixedAccumulator -= fixedDt;
        if (steps++ >= _maxFixedSteps) {
            _fixedAccumulator = 0.0; // drop the backlog: the game slows instead of stalling
            break;
        }
        _time.inFixedStep = true;
        _time.deltaTime = _time.fixedDeltaTime;
        _time.fixedTime += fixedDt;
        _fixedSteps++;
        _scene->RunPendingStarts();
        _scene->CallFixedUpdate();
        for (auto& s : _systems) s->FixedStep(*this, _time.fixedDeltaTime);
        _time.inFixedStep = false;
    }
    _time.deltaTime = dt;

    // 2. Fingers and other input are delivered before anyone reads them in Update.
    for (auto& s : _systems) s->ProcessInput(*this);

    // 3. Let components think: Start for the newly enabled, then Update.
    _scene->RunPendingStarts();
    _scene->CallUpdate();

    // 4. Routines and delayed calls resume.
    for (auto& s : _systems) s->AfterUpdate(*this, dt);

    // 5. Tweens and animators advance.
    for (auto& s : _systems) s->Animate(*this, dt);

    // 6. Late updates (the camera rig follows what moved this frame).
    _scene->CallLateUpdate();

    // 7. Continuations of asynchronous tasks posted during the frame.
    for (auto& s : _systems) s->AfterLateUpdate(*this);

    // 8. Remove what was destroyed during the frame.
    _scene->ProcessDestroyQueue(_time.time);

    // 9. Switch scene if one was asked for: nothing of the old scene runs any more.
    _inTick = false;
    SwitchRequestedScene();

    // 10. Draw.
    for (auto& s : _systems) s->Render(*this);
}

void World::RunFor(double seconds, float dt) {
    // Counted in frames ticked, so a paused world (whose game time stands) still returns.
    const double end = seconds - 1e-9;
    for (double elapsed = 0.0; elapsed < end; elapsed += static_cast<double>(dt)) Tick(dt);
}

void World::NotifyObjectDeactivated(GameObject& object) {
    for (auto& s : _systems) s->OnObjectDeactivated(object);
}

void World::NotifyComponentDestroyed(Component& component) {
    for (auto& s : _systems) s->OnComponentDestroyed(component);
}

void World::NotifyComponentRetired(Component& component) {
    for (auto& s : _systems) s->OnComponentRetired(component);
}

void World::NotifyTreeChanged(GameObject& object) {
    for (auto& s : _systems) s->OnTreeChanged(object);
}
