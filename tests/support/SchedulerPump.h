#pragma once
#include "engine/core/World.h"
#include "platform/PlatformScheduler.h"

// Runs a bare scheduler on the world's real-time clock, as the app's PlatformPump runs the
// platform services' one: after LateUpdate, and on under a pause. For tests that make
// their own scheduler instead of the whole platform services.
class SchedulerPump : public WorldSystem {
public:
    explicit SchedulerPump(PlatformScheduler& scheduler) : _scheduler(scheduler) {}
    void AfterLateUpdate(World& world) override { _scheduler.Update(world.RealTime()); }
    void WhilePaused(World& world) override { _scheduler.Update(world.RealTime()); }

private:
    PlatformScheduler& _scheduler;
};
