/*
 * Checks that pausing a world freezes game time and what hangs on it, while real time and drawing
 * go on, and that holds are counted by reason. A component counts its hooks and waits game
 * seconds, and a system counts its own calls; the first test takes both sets of numbers before the
 * pause and compares them during it and after the resume.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/routines/RoutineScheduler.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Counts every hook of the frame, and a routine and a delayed call that wait game seconds.
class Clockwork : public Component {
public:
    int updates = 0, fixedUpdates = 0, lateUpdates = 0;
    double movedMetres = 0.0; // a walk at 1 m/s, as a mover would do it from deltaTime
    bool routineDone = false, callDone = false;

    // Both waits begin in the component's first frame, so they fall due together after one second
    // of game time.
    void Start() override {
        StartRoutine(Wait());
        Invoke("Later", 1.0f, [this] { callDone = true; });
    }
    void Update() override {
        ++updates;
        movedMetres += Time().deltaTime;
    }
    void FixedUpdate() override { ++fixedUpdates; }
    void LateUpdate() override { ++lateUpdates; }

private:
    Routine Wait() {
        co_await WaitSeconds{1.0f};
        routineDone = true;
    }
};

// Notes what systems are told while the world is paused.
class PausedProbe : public WorldSystem {
public:
    int whilePaused = 0, renders = 0, inputs = 0;
    void WhilePaused(World&) override { ++whilePaused; }
    void ProcessInput(World&) override { ++inputs; }
    void Render(World&) override { ++renders; }
};

TEST(WorldPauseTest, APausedWorldStandsStillAndGoesOnWithoutAJump) {
    World world;
    auto& probe = world.AddSystem(std::make_unique<PausedProbe>());
    auto* clock = world.GetScene().CreateGameObject("clock")->AddComponent<Clockwork>();
    world.RunFor(0.5);
    const double timeBefore = world.Time().time;
    const double movedBefore = clock->movedMetres;
    const int updatesBefore = clock->updates, fixedBefore = clock->fixedUpdates, lateBefore = clock->lateUpdates;
    const int inputsBefore = probe.inputs, rendersBefore = probe.renders;

    world.Pause("settings");
    world.RunFor(5.0); // a long pause: everything that waits game seconds would be done by now
    EXPECT_TRUE(world.IsPaused());
    EXPECT_DOUBLE_EQ(world.Time().time, timeBefore);
    EXPECT_EQ(clock->updates, updatesBefore);
    EXPECT_EQ(clock->fixedUpdates, fixedBefore);
    EXPECT_EQ(clock->lateUpdates, lateBefore);
    EXPECT_EQ(probe.inputs, inputsBefore);
    EXPECT_FALSE(clock->routineDone);
    EXPECT_FALSE(clock->callDone);
    // Five seconds at 60 frames a second make 300 frames, each of which must reach the system
    // once.
    EXPECT_EQ(probe.whilePaused, 300);
    EXPECT_EQ(probe.renders, rendersBefore + 300) << "a paused game is still drawn";
    EXPECT_NEAR(world.PausedSeconds(), 5.0, 1e-6);
    EXPECT_GT(world.RealTime(), timeBefore + 4.9) << "real time goes on: an ad plays, a fetch completes";

    world.Resume("settings");
    world.Tick(kFrame);
    EXPECT_NEAR(world.Time().time, timeBefore + kFrame, 1e-9) << "no catch-up of the paused time";
    EXPECT_NEAR(clock->movedMetres, movedBefore + kFrame, 1e-6);
    // A frame of 1/60 s is shorter than a fixed step of 1/50 s, so it holds one step or none,
    // depending on the remainder carried in. Catching up on the pause would add about 250.
    EXPECT_LE(clock->fixedUpdates, fixedBefore + 1);
    // Game time is now about 0.5 + 0.017 + 0.45 = 0.967 s, just short of the one-second wait; the
    // next 0.1 s takes it past.
    world.RunFor(0.45);
    EXPECT_FALSE(clock->routineDone) << "the routine waits its second of game time, not of the pause";
    world.RunFor(0.1);
    EXPECT_TRUE(clock->routineDone);
    EXPECT_TRUE(clock->callDone);
}

TEST(WorldPauseTest, ReasonsAreCountedSoOverlappingPausesEndWithTheLast) {
    World world;
    world.Pause("settings");
    world.Pause("focus");
    world.Pause("focus"); // the page hidden and the window unfocused at once
    world.Resume("settings");
    EXPECT_TRUE(world.IsPaused());
    EXPECT_EQ(world.PauseCount("focus"), 2);
    // The second hold on "focus" drops from 2 to 1 here, so the world stays paused until the next
    // Resume.
    world.Resume("focus");
    EXPECT_TRUE(world.IsPaused());
    world.Resume("focus");
    EXPECT_FALSE(world.IsPaused());

    LogCapture log;
    world.Resume("full-screen ad");
    EXPECT_TRUE(log.Contains("not paused for that reason"));
    EXPECT_FALSE(world.IsPaused());
    // Had the stray Resume taken a shared total to -1, this Pause would only bring it back to 0
    // and the world would run on.
    world.Pause("settings");
    EXPECT_TRUE(world.IsPaused()) << "a stray Resume must not leave a hold owed";
}

} // namespace
