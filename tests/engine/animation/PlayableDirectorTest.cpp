/*
 * Plays a three-second director with four signals and checks which calls reach a journal, in what
 * order, and what clock, state and events are left. Time moves only through world ticks, so each
 * case picks its frame lengths to land before, on or beyond a signal's time. The journal sits on
 * the object that the signals name as receiver and can stop the director from inside a call. The
 * last case runs the same path from JSON, with an Animator as the receiver.
 */
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "engine/animation/AnimationComponents.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/animation/PlayableDirector.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/DataLoader.h"

namespace {

// Writes every call it receives as "method(argument)"; "Stop" stops the director it is given.
class Journal : public Component, public ISignalReceiver {
public:
    // Never cleared, so a case that plays twice finds both runs here one after the other.
    std::vector<std::string> calls;
    PlayableDirector* stopOnCall = nullptr;
    bool OnSignal(const std::string& method, const std::string& argument) override {
        // Returning false tells the sender that this component lacks the method, which is how
        // 'Dance' ends up in the log.
        if (method != "Note" && method != "Stop") return false;
        calls.push_back(method + "(" + argument + ")");
        // Runs while the director is still going through its due signals, so the stop takes effect
        // in mid-walk.
        if (method == "Stop" && stopOnCall) stopOnCall->Stop();
        return true;
    }
};

class PlayableDirectorTest : public ::testing::Test {
protected:
    World world{1};
    GameObject* room = nullptr;
    Journal* journal = nullptr;
    PlayableDirector* director = nullptr;
    // Reaching the end raises both events by default, but only Finished under Hold; an explicit
    // Stop raises only Stopped.
    int finished = 0;
    int stopped = 0;

    void SetUp() override {
        world.AddSystem(std::make_unique<AnimationSystem>());
        room = world.GetScene().CreateGameObject("Room");
        journal = room->AddComponent<Journal>();
        GameObject* sequence = world.GetScene().CreateGameObject("Treatment");
        // Inactive until its duration and signals are in place, so the director does not wake half
        // set up.
        sequence->SetActive(false);
        director = sequence->AddComponent<PlayableDirector>();
        director->duration = 3.0f;
        // Listed out of order on purpose: firing follows time, then file order.
        director->signals = {Signal(2.0f, "c"), Signal(0.5f, "a"), Signal(1.0f, "b1"), Signal(1.0f, "b2")};
        sequence->SetActive(true);
        (void)director->Finished().Subscribe([this](PlayableDirector&) { ++finished; });
        (void)director->Stopped().Subscribe([this](PlayableDirector&) { ++stopped; });
    }

    TimelineSignal Signal(float time, const std::string& argument, const std::string& method = "Note") {
        TimelineSignal s;
        s.time = time;
        s.receiver = room;
        s.method = method;
        s.argument = argument;
        return s;
    }
    using Calls = std::vector<std::string>;
};

TEST_F(PlayableDirectorTest, OneLongFrameFiresEverySignalOnceInTimeOrderAndStopsAtTheEnd) {
    director->Play();
    // Ten seconds overshoot the three-second duration, so all four signals and the end fall into a
    // single frame.
    world.Tick(10.0f);
    EXPECT_EQ(journal->calls, (Calls{"Note(a)", "Note(b1)", "Note(b2)", "Note(c)"}));
    EXPECT_EQ(director->State(), PlayState::Stopped);
    // Ending by itself rewinds the clock to 0 rather than leaving it at 3.
    EXPECT_DOUBLE_EQ(director->CurrentTime(), 0.0);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(stopped, 1);
    world.Tick(10.0f);
    EXPECT_EQ(journal->calls.size(), 4u) << "a stopped director fires nothing";
}

TEST_F(PlayableDirectorTest, SmallStepsFireEachSignalInTheFrameThatReachesIt) {
    director->Play();
    world.Tick(0.4f);
    EXPECT_TRUE(journal->calls.empty());
    world.Tick(0.1f); // 0.5 s: a signal exactly on the frame's end fires in that frame
    EXPECT_EQ(journal->calls, (Calls{"Note(a)"}));
    // Thirty steps of 0.05 s take the clock from 0.5 to about 2.0 s, enough to reach "c" but not
    // the end.
    for (int i = 0; i < 30; ++i) world.Tick(0.05f);
    EXPECT_EQ(journal->calls, (Calls{"Note(a)", "Note(b1)", "Note(b2)", "Note(c)"}));
}

TEST_F(PlayableDirectorTest, StopRewindsAndPlayingAgainRefires) {
    director->Play();
    // Passes "a", "b1" and "b2" but stops short of "c" at 2.0 s, so the two runs give three calls
    // and then four.
    world.Tick(1.5f);
    director->Stop();
    EXPECT_EQ(stopped, 1);
    EXPECT_DOUBLE_EQ(director->CurrentTime(), 0.0);
    director->Play();
    world.Tick(10.0f);
    EXPECT_EQ(journal->calls, (Calls{"Note(a)", "Note(b1)", "Note(b2)", "Note(a)", "Note(b1)", "Note(b2)", "Note(c)"}));
}

TEST_F(PlayableDirectorTest, HoldStaysAtTheEndPlayingUntilStopped) {
    director->wrapMode = DirectorWrapMode::Hold;
    director->Play();
    world.Tick(5.0f);
    // A second tick at the end must neither raise Finished again nor repeat a signal.
    world.Tick(5.0f);
    EXPECT_EQ(director->State(), PlayState::Playing);
    // The clock is held at the duration, not at the ten seconds that were ticked.
    EXPECT_DOUBLE_EQ(director->CurrentTime(), 3.0);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(stopped, 0);
    EXPECT_EQ(journal->calls.size(), 4u);
}

TEST_F(PlayableDirectorTest, PauseKeepsTimeAndPlayResumes) {
    director->Play();
    // 0.75 and 0.25 are exact in binary, so the resumed clock lands on 1.0 and the signals there
    // are due in that very frame.
    world.Tick(0.75f);
    director->Pause();
    world.Tick(1.0f);
    EXPECT_DOUBLE_EQ(director->CurrentTime(), 0.75);
    director->Play();
    world.Tick(0.25f);
    EXPECT_DOUBLE_EQ(director->CurrentTime(), 1.0);
    EXPECT_EQ(journal->calls, (Calls{"Note(a)", "Note(b1)", "Note(b2)"}));
}

// The patient's rewind: stop, time 0, evaluate, so the figures take their first pose
// without replaying the sequence's calls.
TEST_F(PlayableDirectorTest, EvaluateAndSetTimeNeverFire) {
    // Jumps over "a" and onto the pair at 1.0 s; neither the jump nor the evaluation may call the
    // receiver.
    director->SetTime(1.0);
    director->Evaluate();
    EXPECT_TRUE(journal->calls.empty());
    EXPECT_DOUBLE_EQ(director->EvaluatedTime(), 1.0);
    EXPECT_EQ(director->EvaluationCount(), 1);

    director->Play(); // from 1.0: "a" counts as passed, the two at 1.0 are still ahead
    world.Tick(0.01f);
    EXPECT_EQ(journal->calls, (Calls{"Note(b1)", "Note(b2)"}));
}

TEST_F(PlayableDirectorTest, AReceiverThatStopsTheDirectorEndsTheWalk) {
    journal->stopOnCall = director;
    // Index 1 follows the listed order, not time, so this replaces "a", the earliest signal.
    director->signals[1] = Signal(0.5f, "now", "Stop");
    director->Play();
    world.Tick(10.0f);
    // The same frame also covered the signals at 1.0 and 2.0 s, but none may fire once the
    // receiver has stopped the director.
    EXPECT_EQ(journal->calls, (Calls{"Stop(now)"}));
    EXPECT_EQ(director->State(), PlayState::Stopped);
    // Being stopped from a call does not count as reaching the end.
    EXPECT_EQ(finished, 0);
}

TEST_F(PlayableDirectorTest, InactiveDirectorDoesNotAdvance) {
    director->Play();
    director->GetGameObject().SetActive(false);
    world.Tick(10.0f);
    EXPECT_TRUE(journal->calls.empty());
    EXPECT_DOUBLE_EQ(director->CurrentTime(), 0.0);
}

TEST_F(PlayableDirectorTest, MissingMethodOrReceiverIsLoggedWithTheSignal) {
    director->signals = {Signal(0.5f, "x", "Dance")};
    director->signals.push_back(Signal(0.6f, "y"));
    // A null receiver must be reported, not called, and the failed signal before it must not keep
    // this one from being handled.
    director->signals.back().receiver = nullptr;
    LogCapture log;
    director->Play();
    world.Tick(1.0f);
    EXPECT_TRUE(
        log.Contains("PlayableDirector on 'Treatment' at 0.500000 s: no component on 'Room' has a method 'Dance'"));
    EXPECT_TRUE(log.Contains("at 0.600000 s: the receiver of 'Note' is missing or destroyed"));
}

TEST(PlayableDirectorFileTest, SignalsFromAFileReachTheNamedObject) {
    World world{1};
    world.AddSystem(std::make_unique<AnimationSystem>());
    ComponentRegistry registry;
    // Must come before loading, as the registry is where the loader looks up the component types
    // named in the JSON.
    RegisterAnimationComponents(registry);
    DataLoader loader(registry, ".");
    // The signal refers to its receiver by id, "doctor", while Find below looks for the name,
    // "Doctor". No case code calls Play here: playOnAwake starts the sequence.
    const auto scene = nlohmann::json::parse(R"({"objects": [
        {"id": "doctor", "name": "Doctor", "components": [{"type": "Animator"}]},
        {"id": "sequence", "name": "Treatment", "components": [{"type": "PlayableDirector",
            "duration": 2.0, "playOnAwake": true, "wrapMode": "Hold",
            "signals": [{"time": 1.5, "receiver": "doctor", "method": "SetTrigger", "argument": "Sit"}]}]}
    ]})");
    ASSERT_TRUE(loader.LoadSceneFromJson(world.GetScene(), scene, "clinic.json"));
    auto* doctor = world.GetScene().Find("Doctor")->GetComponent<Animator>();
    auto* director = world.GetScene().Find("Treatment")->GetComponent<PlayableDirector>();
    EXPECT_EQ(director->wrapMode, DirectorWrapMode::Hold);
    world.Tick(1.0f);
    EXPECT_EQ(doctor->TriggerCount("Sit"), 0);
    // Reaches 2.0 s, past the signal at 1.5 and right at the duration, where Hold keeps the
    // director playing.
    world.Tick(1.0f);
    // The count is checked because it outlasts the trigger itself, which expires in an animation
    // step.
    EXPECT_EQ(doctor->TriggerCount("Sit"), 1);
    EXPECT_TRUE(director->IsPlaying());
}

} // namespace
