#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameTime.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeId.h"
#include "engine/core/WorldSystem.h"

class RoutineScheduler;

// Owns the current scene, the clocks, the seeded random generator, the engine
// systems and the frame. One World per running game (or per test).
class World {
public:
    // Fills a freshly made, empty scene with the content of the named scene; returns
    // false (after logging why) when the scene cannot be loaded.
    using SceneLoader = std::function<bool(World&, Scene&, const std::string& name)>;

    explicit World(uint32_t seed = 1);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    [[nodiscard]] Scene& GetScene() { return *_scene; }
    [[nodiscard]] const GameTime& Time() const { return _time; }
    [[nodiscard]] Random& Rng() { return _random; }
    [[nodiscard]] RoutineScheduler& Routines() { return *_routines; }

    // Headless worlds keep the simulated clock; a window sets the wall clock.
    void SetRealClock(IRealClock* clock) { _realClock = clock; }
    [[nodiscard]] double RealTime() const { return _time.realTime; }

    void SetSceneLoader(SceneLoader loader) { _sceneLoader = std::move(loader); }
    // Switches scene at the end of the current frame (the last request wins).
    void LoadScene(const std::string& name) { _pendingScene = name; }
    // Switches now: unloads the current scene and loads the named one. Between frames only:
    // during Tick it would free components that are still running, so it is refused there
    // (false and an error line naming LoadScene, which switches at the end of the frame).
    bool LoadSceneNow(const std::string& name);
    // Replaces the current scene by an empty one (tests and tools build into it). Between
    // frames only, as LoadSceneNow: during Tick it logs, changes nothing and returns the
    // current scene.
    Scene& ResetScene(const std::string& name = "Untitled");
    [[nodiscard]] bool InTick() const { return _inTick; } // inside Tick, before its scene switch
    [[nodiscard]] const std::string& PendingScene() const { return _pendingScene; }
    // The scene a requested switch could not load (the loader has said why); empty while
    // every switch has loaded. The world then holds an empty scene: the app must stop or
    // show the failure, never play on as if the game were there.
    [[nodiscard]] const std::string& FailedScene() const { return _failedScene; }

    // Adds a system; systems run each phase in the order they were added.
    template <class T> T& AddSystem(std::unique_ptr<T> system) {
        T& ref = *system;
        _systemTypes.push_back(TypeIds::Of<T>());
        _systems.push_back(std::move(system));
        _systemLookups.clear(); // a kept miss may be a hit now
        return ref;
    }
    // The system added as exactly a T, else the first that is a T. The answer (a miss too) is
    // kept until a system is added: UI and game code ask for their system every frame.
    template <class T> [[nodiscard]] T* GetSystem() const {
        const std::size_t type = TypeIds::Of<T>();
        if (type < _systemLookups.size() && _systemLookups[type].known) return static_cast<T*>(_systemLookups[type].found);
        T* found = nullptr;
        for (size_t i = 0; i < _systems.size() && !found; ++i)
            if (_systemTypes[i] == type) found = static_cast<T*>(_systems[i].get());
        for (size_t i = 0; i < _systems.size() && !found; ++i) found = dynamic_cast<T*>(_systems[i].get());
        if (type >= _systemLookups.size()) _systemLookups.resize(type + 1);
        _systemLookups[type] = {true, static_cast<void*>(found)};
        return found;
    }

    // Platform services the app hands to the game (save store, remote configuration,
    // analytics, ads, haptics). Not owned: the app keeps them alive longer than the world.
    // A missing service reads as null; callers log and carry on.
    template <class T> void SetService(T* service) {
        const std::size_t type = TypeIds::Of<T>();
        if (type >= _services.size()) _services.resize(type + 1, nullptr);
        _services[type] = service;
    }
    template <class T> [[nodiscard]] T* Service() const {
        const std::size_t type = TypeIds::Of<T>();
        return type < _services.size() ? static_cast<T*>(_services[type]) : nullptr;
    }

    // Pause: while any reason holds, game time stands still and nothing of the game runs
    // (physics, Update, routines, tweens, agents, late updates, task continuations); input
    // is dropped but for buttons marked to work while paused; systems get WhilePaused
    // instead (the UI, the platform pump), and the frame is still drawn. Reasons are
    // counted, so a settings panel, a lost focus and a full-screen ad can overlap; the game
    // goes on when the last one is lifted, from where it stood (no catch-up of the pause).
    void Pause(const std::string& reason);
    // Lifts one hold of `reason`; an error (and nothing else) when it holds none.
    void Resume(const std::string& reason);
    [[nodiscard]] bool IsPaused() const { return !_pauseReasons.empty(); }
    [[nodiscard]] int PauseCount(const std::string& reason) const;
    // Real-time seconds spent paused so far.
    [[nodiscard]] double PausedSeconds() const { return _pausedSeconds; }

    // Frames per second the game asks the window for; headless runs ignore it.
    void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }
    [[nodiscard]] int TargetFrameRate() const { return _targetFrameRate; }

    // Runs one frame of dt seconds (see the steps in World.cpp).
    void Tick(float dt);
    // Ticks whole frames of dt until `seconds` have passed (of game time unless paused).
    void RunFor(double seconds, float dt = 1.0f / 60.0f);
    // Caps catch-up physics steps after a long frame (a stalled window), so the game slows
    // down instead of spiralling.
    void SetMaxFixedStepsPerFrame(int steps) { _maxFixedSteps = steps; }
    [[nodiscard]] long FixedStepCount() const { return _fixedSteps; }

    // Called by scene objects.
    void NotifyObjectDeactivated(GameObject& object);
    void NotifyComponentDestroyed(Component& component);
    void NotifyComponentRetired(Component& component);
    void NotifyTreeChanged(GameObject& object);

private:
    void UnloadCurrent();
    void TickPaused(float dt);
    void SwitchRequestedScene();
    bool RefusedInTick(const char* call, const std::string& name) const;

    GameTime _time;
    Random _random;
    IRealClock* _realClock = nullptr;
    double _fixedAccumulator = 0.0;
    long _fixedSteps = 0;
    int _maxFixedSteps = 8;
    int _targetFrameRate = 60;
    std::vector<std::unique_ptr<WorldSystem>> _systems;
    std::vector<std::size_t> _systemTypes; // TypeIds::Of each system's type as added
    struct SystemLookup {
        bool known = false;    // GetSystem has answered for this type since the last AddSystem
        void* found = nullptr; // its answer, the T* as void*
    };
    mutable std::vector<SystemLookup> _systemLookups; // by TypeIds::Of the type asked for
    RoutineScheduler* _routines = nullptr;            // owned in _systems
    std::vector<void*> _services;                     // by TypeIds::Of the service's type; null: none
    std::unique_ptr<Scene> _scene;
    SceneLoader _sceneLoader;
    std::string _pendingScene;
    std::string _failedScene; // last requested switch that did not load
    std::map<std::string, int, std::less<>> _pauseReasons; // reason -> holds, each above 0
    double _pausedSeconds = 0.0;
    bool _inTick = false;
};
