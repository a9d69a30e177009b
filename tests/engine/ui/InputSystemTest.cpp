/*
 * Plays finger commands into an InputSystem inside a headless world and compares what its
 * listeners hear with an exact journal. PressFinger, MoveFinger and ReleaseFinger only queue work;
 * the next world.Tick delivers it, so the tests issue commands, tick, then look. The fixture's
 * three subscriptions write into events, and the frame number in each line counts from 1 at the
 * first tick. The same fixture, with the world paused, covers what listeners hear during and after
 * a pause.
 */
#include "UiFixture.h"

#include <sstream>

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedFingerSource.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f; // headless frame

// A hud with one button in the bottom-left corner, and a journal of every notification
// as "<frame> <kind> <index> <x>,<y>".
class InputSystemTest : public UiFixture {
protected:
    // The base fixture has already built world and ui here, so the input system joins a world that
    // holds its UiSystem. The world owns it through the unique_ptr; this is only a reference.
    InputSystem& input = world.AddSystem(std::make_unique<InputSystem>());
    Button* button = nullptr;
    std::vector<std::string> events;
    // The button made in SetUp covers x 100 to 400 and y 100 to 250, so (150, 120) is on it and
    // (600, 1000) is well clear.
    const Vector2 onButton{150, 120};
    const Vector2 offButton{600, 1000};

    void SetUp() override {
        button = MakeButton("Start", MakeCanvas("Hud"), {100, 100}, {300, 150});
        (void)input.OnFingerDown().Subscribe([this](const Finger& f) { Note("down", f); });
        (void)input.OnFingerUpdate().Subscribe([this](const Finger& f) { Note("update", f); });
        (void)input.OnFingerUp().Subscribe([this](const Finger& f) { Note("up", f); });
    }
    // Reads the frame counter when the callback runs, so a line tells when the notification was
    // delivered, not when the command was given. Whole-number coordinates print without decimals,
    // as in "1 down 0 500,500".
    void Note(const char* kind, const Finger& f) {
        std::ostringstream line;
        line << world.Time().frameCount << " " << kind << " " << f.index << " " << f.screenPosition.x << ","
             << f.screenPosition.y;
        events.push_back(line.str());
    }
    using Events = std::vector<std::string>;
};

TEST_F(InputSystemTest, AFingerThatTouchesDownOnAButtonIsOverUiAndOneOutsideIsNot) {
    input.PressFinger(0, onButton);
    input.PressFinger(1, offButton);
    world.Tick(kFrame);
    // These pointers are read again after the next tick, so a held finger must keep its record and
    // have it updated in place.
    const Finger* first = input.GetFinger(0);
    const Finger* second = input.GetFinger(1);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->startedOverGui && first->isOverGui);
    EXPECT_FALSE(second->startedOverGui || second->isOverGui);

    input.MoveFinger(0, offButton); // the joystick ignores it for good: the touch began on UI
    world.Tick(kFrame);
    EXPECT_TRUE(first->startedOverGui);
    EXPECT_FALSE(first->isOverGui);
}

// The journal is compared as a whole, so a missing, extra or reordered notification fails the
// test.
TEST_F(InputSystemTest, DownThenAnUpdateEveryFrameMovedOrNotThenUp) {
    input.PressFinger(0, {500, 500});
    world.Tick(kFrame);
    world.Tick(kFrame);
    input.MoveFinger(0, {530, 460});
    world.Tick(kFrame);
    const Finger* finger = input.GetFinger(0);
    ASSERT_TRUE(finger);
    // 530 - 500 = 30 and 460 - 500 = -40.
    EXPECT_EQ(finger->screenDelta, Vector2(30, -40));
    EXPECT_EQ(finger->startScreenPosition, Vector2(500, 500));
    // Age is 0 in the frame of the touch, so the third frame gives two frame lengths, not three.
    EXPECT_NEAR(finger->age, 2 * kFrame, 1e-6f);
    // The finger is still held here, so down does not mean contact; code that wants that asks
    // whether GetFinger finds it.
    EXPECT_FALSE(finger->down);

    input.ReleaseFinger(0);
    world.Tick(kFrame);
    // The touch-down frame carries both a down and an update, while the release frame carries the
    // up alone, at the last known position.
    EXPECT_EQ(events, (Events{"1 down 0 500,500", "1 update 0 500,500", "2 update 0 500,500", "3 update 0 530,460",
                              "4 up 0 530,460"}));
    // The finger leaves the list in the frame of its release, yet WasReleasedThisFrame still
    // answers for its index until the next tick.
    EXPECT_TRUE(input.Fingers().empty());
    EXPECT_TRUE(input.WasReleasedThisFrame(0));
    world.Tick(kFrame);
    EXPECT_FALSE(input.WasReleasedThisFrame(0));
    EXPECT_EQ(events.size(), 5u);
}

TEST_F(InputSystemTest, PressMoveAndReleaseInOneFrameAreAllDeliveredInOrder) {
    input.PressFinger(0, {500, 500});
    input.MoveFinger(0, {520, 500});
    input.ReleaseFinger(0);
    input.PressFinger(1, {700, 700}); // a second finger arriving in the same frame stays down
    world.Tick(kFrame);
    // Finger 0 is already up when updates go out, so it gets none and its move shows only in the
    // up's position. Finger 1's down keeps its place in the command order, and its update comes
    // last.
    EXPECT_EQ(events, (Events{"1 down 0 500,500", "1 up 0 520,500", "1 down 1 700,700", "1 update 1 700,700"}));
    EXPECT_EQ(input.GetFinger(0), nullptr);
    EXPECT_TRUE(input.WasReleasedThisFrame(0));
    ASSERT_EQ(input.Fingers().size(), 1u);
    EXPECT_EQ(input.Fingers()[0]->index, 1);
}

TEST_F(InputSystemTest, ANewTouchWithTheSameIndexIsANewFinger) {
    input.PressFinger(0, {500, 500});
    world.Tick(kFrame);
    // Copied out, because the touch it belongs to ends in the next tick and index 0 then names
    // another finger.
    const long firstId = input.GetFinger(0)->id;
    input.ReleaseFinger(0);
    input.PressFinger(0, {100, 100});
    world.Tick(kFrame);
    EXPECT_NE(input.GetFinger(0)->id, firstId);
    EXPECT_EQ(input.GetFinger(0)->startScreenPosition, Vector2(100, 100));
}

TEST_F(InputSystemTest, LiftingAFingerOnTheButtonItPressedClicksIt) {
    struct Case {
        const char* what;
        Vector2 from, to;
        int clicks;
    };
    // The first case lifts at (170, 120), still inside the button. A click needs both ends of the
    // touch on it, so each of the others fails at one end.
    const Case cases[] = {
        {"pressed and lifted on the button", onButton, onButton + Vector2(20, 0), 1},
        {"dragged off the button", onButton, offButton, 0},
        {"dragged onto the button", offButton, onButton, 0},
    };
    // What the UI tap sound listens to: every click a finger made, none it did not.
    int heard = 0;
    (void)input.OnButtonClicked().Subscribe([&](Button& clicked) {
        EXPECT_EQ(&clicked, button);
        ++heard;
    });
    for (const Case& c : cases) {
        // Button and listener live through all the cases and their counts add up, so each case
        // checks only the difference.
        const int before = button->ClickCount();
        const int heardBefore = heard;
        input.PressFinger(0, c.from);
        world.Tick(kFrame);
        // Move and release share a frame, so the click has to be judged at the moved position, not
        // at the one from the frame before.
        input.MoveFinger(0, c.to);
        input.ReleaseFinger(0);
        world.Tick(kFrame);
        EXPECT_EQ(button->ClickCount() - before, c.clicks) << c.what;
        EXPECT_EQ(heard - heardBefore, c.clicks) << c.what;
    }
    // The single finger click came from the first case, so heard must stay at 1.
    button->Click();
    EXPECT_EQ(heard, 1) << "a click made by code is not a finger's tap";
}

TEST_F(InputSystemTest, UnsubscribedListenersHearNothingMore) {
    int heard = 0;
    const int token = input.OnFingerDown().Subscribe([&](const Finger&) { ++heard; });
    input.PressFinger(0, {1, 1});
    world.Tick(kFrame);
    input.OnFingerDown().Unsubscribe(token);
    // Finger 0 is still held, so the second touch needs another index to be a real touch-down.
    input.PressFinger(1, {2, 2});
    world.Tick(kFrame);
    EXPECT_EQ(heard, 1);
}

TEST_F(InputSystemTest, ImpossibleFingerCommandsAreNamed) {
    LogCapture log;
    input.PressFinger(-1, {0, 0});
    input.ReleaseFinger(3);
    input.MoveFinger(4, {0, 0});
    // The tick shows that a refused command leaves nothing queued that could still reach the
    // listeners.
    world.Tick(kFrame);
    EXPECT_TRUE(log.Contains("PressFinger(-1): finger indices start at 0"));
    EXPECT_TRUE(log.Contains("ReleaseFinger(3): that finger is not down; ignored"));
    EXPECT_TRUE(log.Contains("MoveFinger(4): that finger is not down; ignored"));
    EXPECT_TRUE(events.empty());
}

TEST_F(InputSystemTest, ScriptStepsLandInTheFrameTheirTimeIsReached) {
    // Steps without a "finger" field act on finger 0. Steps with equal times run in the order they
    // are written, which lets finger 1 go down and up at 1.0 s.
    auto steps = ScriptedFingerSource::ParseSteps(nlohmann::json::parse(R"([
        {"time": 0, "kind": "down", "x": 500, "y": 500},
        {"time": 0.5, "kind": "move", "x": 540, "y": 500},
        {"time": 1.0, "kind": "up"},
        {"time": 1.0, "kind": "down", "finger": 1, "x": 10, "y": 20},
        {"time": 1.0, "kind": "up", "finger": 1}
    ])"));
    world.Tick(kFrame); // the script starts counting at its first poll, not at world time 0
    auto& script = static_cast<ScriptedFingerSource&>(input.AddSource(std::make_unique<ScriptedFingerSource>(steps)));
    // Runs frames 2 to 71, past the last step in frame 62.
    for (int i = 0; i < 70; ++i) world.Tick(kFrame);
    EXPECT_TRUE(script.Finished());
    // The first poll is in frame 2, so 0.5 s is 30 frames later, frame 32, and 1.0 s is 60 later,
    // frame 62.
    const Events wanted{"2 down 0 500,500", "32 update 0 540,500", "62 up 0 540,500", "62 down 1 10,20",
                        "62 up 1 10,20"};
    // Finger 0 is updated in each frame it is held, so only the update of frame 32, where the move
    // lands, is kept. The search for "32 " matches at the start of the line only.
    Events got;
    for (const std::string& e : events)
        if (e.find("update") == std::string::npos || e.rfind("32 ", 0) == 0) got.push_back(e);
    EXPECT_EQ(got, wanted);
}

TEST(FingerScriptTest, BadScriptsAreRefusedNamingTheStep) {
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {R"([{"time": 0, "kind": "tap", "x": 1, "y": 1}])",
         "finger script step 0: kind \"tap\" is not one of down, move, up"},
        {R"([{"time": 0, "kind": "down", "x": 1}])", "finger script step 0: needs \"y\" (screen pixels)"},
        {R"([{"time": 1, "kind": "down", "x": 1, "y": 1}, {"time": 0.5, "kind": "up"}])",
         "finger script step 1: time 0.500000 s comes before the previous step's 1.000000 s"},
        {R"([{"time": 0, "kind": "up", "fingr": 1}])", "finger script step 0: unknown field \"fingr\""},
        {R"([{"kind": "up"}])", "finger script step 0: needs a number \"time\" (seconds)"},
        {R"({"time": 0})", "a finger script is a list of steps"},
    };
    for (const Case& c : cases) {
        try {
            (void)ScriptedFingerSource::ParseSteps(nlohmann::json::parse(c.script));
            // Reached only when ParseSteps did not throw; unlike an ASSERT it lets the remaining
            // cases run.
            ADD_FAILURE() << "accepted " << c.script;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

} // namespace

namespace {

// While the world is paused (a settings panel, a full-screen ad) nobody hears of fingers,
// and a finger that was down when the pause began ends for its listeners after it.
class PausedInputTest : public InputSystemTest {};

TEST_F(PausedInputTest, AHeldFingerIsFrozenAndOneLiftedMeanwhileEndsAfterThePause) {
    input.PressFinger(0, {500, 500});
    world.Tick(kFrame);
    world.Pause("full-screen ad");
    input.MoveFinger(0, {560, 500}); // it would steer under the ad
    world.Tick(kFrame);
    input.ReleaseFinger(0);
    world.Tick(kFrame);
    // Frames 2 and 3 passed with a move and a release, and neither reached a listener.
    EXPECT_EQ(events, (Events{"1 down 0 500,500", "1 update 0 500,500"})) << "nothing while paused";
    EXPECT_EQ(input.GetFinger(0), nullptr) << "the record follows the screen";
    world.Resume("full-screen ad");
    world.Tick(kFrame);
    // Frames go on counting during the pause, hence 4. The up carries the position moved to
    // meanwhile, and no update is sent for that move.
    EXPECT_EQ(events.back(), "4 up 0 560,500");
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(PausedInputTest, AFingerPressedDuringThePauseStaysSilentUntilItIsLifted) {
    world.Pause("settings");
    input.PressFinger(1, offButton);
    world.Tick(kFrame);
    world.Resume("settings");
    input.MoveFinger(1, {700, 1000});
    world.Tick(kFrame);
    world.Tick(kFrame);
    input.ReleaseFinger(1);
    world.Tick(kFrame);
    EXPECT_TRUE(events.empty()) << "the joystick never hears of a touch it did not see begin";
    // Silence belongs to the touch, not to the index: a new press of finger 1 is heard again.
    input.PressFinger(1, offButton);
    world.Tick(kFrame);
    EXPECT_EQ(events, (Events{"5 down 1 600,1000", "5 update 1 600,1000"}));
}

TEST_F(PausedInputTest, OnlyButtonsMadeToWorkWhilePausedClick) {
    // Covers y 400 to 550, clear of the game button below it, so each point in the cases can hit
    // one button at most.
    Button* close = MakeButton("Close", MakeCanvas("Settings", 10), {100, 400}, {300, 150});
    close->worksWhilePaused = true;
    struct Case {
        const char* name;
        Vector2 point;
        Button* clicked; // the button that clicks; null: none
    };
    const Case cases[] = {
        {"a game button under the pause", onButton, nullptr},
        {"the settings panel's own control", {150, 420}, close},
    };
    world.Pause("settings");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Summing both counters also catches a click that lands on the wrong button.
        const int before = button->ClickCount() + close->ClickCount();
        input.PressFinger(0, c.point);
        world.Tick(kFrame);
        input.ReleaseFinger(0);
        world.Tick(kFrame);
        EXPECT_EQ(button->ClickCount() + close->ClickCount(), before + (c.clicked ? 1 : 0));
        if (c.clicked) {
            EXPECT_EQ(c.clicked->ClickCount(), 1);
        }
    }
    // The panel's button clicked although no finger notification went out, so clicks do not depend
    // on those listeners.
    EXPECT_TRUE(events.empty());
}

} // namespace
