#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/routines/TaskRunner.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Does whatever the test hands it, from the hook the test picks.
class Scripted : public Component {
public:
    using Action = std::function<void(Scripted&)>;
    Action onStart, onUpdate, onFixedUpdate, onLateUpdate;
    int updates = 0;

    void Start() override { Run(onStart); }
    void Update() override {
        ++updates;
        Run(onUpdate);
    }
    void FixedUpdate() override { Run(onFixedUpdate); }
    void LateUpdate() override { Run(onLateUpdate); }

    // A member coroutine, so its owner is this component.
    Task<void> FailAfter(World& world, int milliseconds) {
        co_await Delay(world, milliseconds);
        throw std::runtime_error("boom");
    }

private:
    void Run(const Action& action) {
        if (action) action(*this);
    }
};

class FrameBoundaryTest : public ::testing::Test {
protected:
    void SetUp() override { world.AddSystem(std::make_unique<TaskRunner>()); }

    Scripted* Make(const std::string& name) {
        return world.GetScene().CreateGameObject(name)->AddComponent<Scripted>();
    }

    LogCapture log; // outlives the world: teardown may log
    World world{1};
};

[[noreturn]] void Throw() { throw std::runtime_error("boom"); }

Routine ThrowAfterAFrame() {
    co_await NextFrame{};
    Throw();
}

Routine ThrowInsideANestedRoutine() {
    co_await ThrowAfterAFrame();
    ADD_FAILURE() << "the parent of a failed routine must not go on";
}

// Each place where game code runs inside the frame: a throw there is logged with the
// object and component names and disables the component; the frame and the other
// components go on.
struct ThrowCase {
    const char* where; // as the log line names it
    std::function<void(Scripted&)> arm;
};

class FrameBoundaryThrowTest : public FrameBoundaryTest, public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(FrameBoundaryThrowTest, TheThrowerIsLoggedAndDisabledAndTheFrameGoesOn) {
    Scripted* broken = Make("Broken");
    Scripted* bystander = Make("Bystander");
    GetParam().arm(*broken);

    for (int i = 0; i < 10; ++i) world.Tick(kFrame);

    const std::string line = std::string("Scripted.") + GetParam().where +
                             " on 'Broken' threw: boom; Scripted is disabled and the frame goes on";
    EXPECT_EQ(log.Count(line), 1) << (log.Lines().empty() ? "no log line" : log.Lines().front());
    EXPECT_FALSE(broken->Enabled());
    EXPECT_TRUE(broken->GetGameObject().ActiveSelf()) << "only the component goes, not its object";
    EXPECT_EQ(bystander->updates, 10) << "every other component keeps its frame";
}

INSTANTIATE_TEST_SUITE_P(
    Hooks, FrameBoundaryThrowTest,
    ::testing::Values(ThrowCase{"Start", [](Scripted& s) { s.onStart = [](Scripted&) { Throw(); }; }},
                      ThrowCase{"Update", [](Scripted& s) { s.onUpdate = [](Scripted&) { Throw(); }; }},
                      ThrowCase{"FixedUpdate", [](Scripted& s) { s.onFixedUpdate = [](Scripted&) { Throw(); }; }},
                      ThrowCase{"LateUpdate", [](Scripted& s) { s.onLateUpdate = [](Scripted&) { Throw(); }; }},
                      ThrowCase{"routine", [](Scripted& s) { s.StartRoutine(ThrowAfterAFrame()); }},
                      ThrowCase{"routine", [](Scripted& s) { s.StartRoutine(ThrowInsideANestedRoutine()); }},
                      ThrowCase{"Invoke(\"Later\")", [](Scripted& s) { s.Invoke("Later", 0.05f, [] { Throw(); }); }},
                      ThrowCase{"task", [](Scripted& s) { s.FailAfter(s.GetWorld(), 50); }}),
    [](const ::testing::TestParamInfo<ThrowCase>& testInfo) { return "Case" + std::to_string(testInfo.index); });

TEST_F(FrameBoundaryTest, AFailedRoutineEndsAndAFaultedTaskStaysFaultedForItsPoller) {
    Scripted* broken = Make("Broken");
    const RoutineHandle routine = broken->StartRoutine(ThrowAfterAFrame());
    const Task<void> order = broken->FailAfter(world, 30);
    world.RunFor(0.2);
    EXPECT_FALSE(broken->IsRunning(routine));
    EXPECT_TRUE(order.IsFaulted()) << "whoever polls the task still sees it failed";
    EXPECT_THROW(order.Result(), std::runtime_error);
}

TEST_F(FrameBoundaryTest, ATaskWithoutAnOwnerIsLoggedAsAnError) {
    auto failing = [](World& w) -> Task<void> {
        co_await Delay(w, 10);
        throw std::runtime_error("no owner");
    };
    const Task<void> task = failing(world);
    world.RunFor(0.1);
    EXPECT_TRUE(task.IsFaulted());
    EXPECT_TRUE(log.Contains("task failed: no owner"));
}

// Switching scene from inside the frame would free the very component that asks; the
// immediate calls are refused there and the message names the deferred one.
TEST_F(FrameBoundaryTest, SwitchingSceneInsideTheFrameIsRefusedAndNamesLoadScene) {
    int loads = 0;
    world.SetSceneLoader([&](World&, Scene& scene, const std::string& name) {
        ++loads;
        scene.CreateGameObject(name + " object");
        return true;
    });
    world.LoadSceneNow("First");
    ASSERT_EQ(loads, 1);
    Scene* first = &world.GetScene();

    struct Attempt {
        const char* call;
        std::function<bool(World&)> run; // what the component does; true if the world said yes
    };
    const Attempt attempts[] = {
        {"LoadSceneNow", [](World& w) { return w.LoadSceneNow("Second"); }},
        {"ResetScene", [](World& w) { return &w.ResetScene("Second") != &w.GetScene(); }},
    };
    for (const Attempt& attempt : attempts) {
        log.Clear();
        bool accepted = true;
        Scripted* asker = first->CreateGameObject("Asker")->AddComponent<Scripted>();
        asker->onUpdate = [&](Scripted& self) {
            accepted = attempt.run(self.GetWorld());
            self.updates += 100; // the component is still alive and running after the call
            self.onUpdate = nullptr;
        };
        world.Tick(kFrame);
        EXPECT_FALSE(accepted) << attempt.call;
        EXPECT_EQ(&world.GetScene(), first) << attempt.call;
        EXPECT_EQ(asker->updates, 101) << attempt.call;
        EXPECT_TRUE(log.Contains(std::string(attempt.call) + "(\"Second\") refused during the frame")) << attempt.call;
        EXPECT_TRUE(log.Contains("call LoadScene(\"Second\"), which switches at the end of the frame")) << attempt.call;
    }
    EXPECT_EQ(loads, 1);

    // The deferred switch asked from Update happens at the end of that frame.
    Scripted* asker = first->CreateGameObject("Deferred")->AddComponent<Scripted>();
    asker->onUpdate = [](Scripted& self) { self.GetWorld().LoadScene("Second"); };
    world.Tick(kFrame);
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(world.GetScene().Name(), "Second");
    EXPECT_NE(world.GetScene().Find("Second object"), nullptr);
}

// A component switched on by another's Update gets its Start before its first Update,
// whichever side of the switcher it sits in the frame's order.
TEST_F(FrameBoundaryTest, AComponentEnabledByAnothersUpdateStartsBeforeItsFirstUpdate) {
    for (const bool laterInOrder : {true, false}) {
        world.ResetScene();
        std::vector<std::string> journal;
        Scripted* late = nullptr;
        Scripted* switcher = nullptr;
        auto makeLate = [&] {
            late = Make("Late");
            late->SetEnabled(false);
            late->onStart = [&](Scripted&) { journal.emplace_back("Start"); };
            late->onUpdate = [&](Scripted&) { journal.emplace_back("Update"); };
        };
        if (!laterInOrder) makeLate();
        switcher = Make("Switcher");
        if (laterInOrder) makeLate();
        switcher->onUpdate = [&](Scripted& self) {
            late->SetEnabled(true);
            self.onUpdate = nullptr;
        };
        world.Tick(kFrame);
        world.Tick(kFrame);
        ASSERT_FALSE(journal.empty()) << laterInOrder;
        EXPECT_EQ(journal.front(), "Start") << (laterInOrder ? "after the switcher" : "before the switcher");
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "Start"), 1);
    }
}

} // namespace
