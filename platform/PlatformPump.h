#pragma once
#include "engine/core/World.h"
#include "platform/PlatformServices.h"

// Delivers the SDKs' completions inside the frame, on the main thread, after the
// components' LateUpdate (with the other posted continuations), on the world's
// real-time clock. Uses the services; the app owns both.
class PlatformPump : public WorldSystem {
public:
    explicit PlatformPump(PlatformServices& services) : _services(services) {}
    void AfterLateUpdate(World& world) override { _services.Update(world.RealTime()); }
    // SDKs go on while the game is paused: an ad plays, a fetch completes.
    void WhilePaused(World& world) override { _services.Update(world.RealTime()); }

private:
    PlatformServices& _services;
};
