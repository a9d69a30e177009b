#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/WorldSystem.h"
#include "engine/routines/Routine.h"

class World;
class Component;

// Runs the world's routines and delayed calls. Owned by the World (its first system).
// Routines resume in AfterUpdate (after the components' Update), in the order they
// were started; WaitFixedStep routines resume at the end of each physics step.
// Delayed calls run in AfterUpdate before the routines.
class RoutineScheduler : public WorldSystem {
public:
    explicit RoutineScheduler(World& world) : _world(world) {}
    ~RoutineScheduler() override;

    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(Component& owner);
    [[nodiscard]] bool IsRunning(RoutineHandle handle) const;
    [[nodiscard]] int RunningCount() const;

    void Invoke(Component& owner, const std::string& name, float delaySeconds, std::function<void()> method);
    void CancelInvoke(Component& owner, const std::string& name);
    void CancelInvoke(Component& owner);
    [[nodiscard]] bool IsInvoking(const Component& owner, const std::string& name) const;

    void FixedStep(World&, float) override;
    void AfterUpdate(World&, float) override;
    void OnObjectDeactivated(GameObject& object) override;
    void OnComponentDestroyed(Component& component) override;

private:
    struct Entry {
        long id = 0;
        Component* owner = nullptr;
        std::weak_ptr<const char> ownerToken;
        std::vector<Routine::Handle> stack; // innermost nested routine last
        bool stopped = false;
        bool running = false;
    };
    struct DelayedCall {
        Component* owner = nullptr;
        std::weak_ptr<const char> ownerToken;
        std::string name;
        double dueTime = 0.0; // game time
        std::function<void()> method;
        bool cancelled = false;
    };

    void Step(Entry& entry);
    void Resolve(Routine::promise_type& promise) const;
    [[nodiscard]] bool Ready(const Routine::promise_type& promise, bool fixedPass) const;
    static void DestroyFrames(Entry& entry);
    void RemoveFinished();

    World& _world;
    std::vector<std::unique_ptr<Entry>> _entries;
    std::vector<std::unique_ptr<Entry>> _spareEntries; // ended, ready for the next Start
    std::vector<DelayedCall> _calls;
    long _nextId = 1;
    int _depth = 0; // > 0 while a routine body runs; removal waits until it is 0
};
