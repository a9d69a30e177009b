/*
 * Checks what the player sees as the game state changes: which canvas is on, and how a tutorial
 * point borrows the camera. A point switches on its arrows and may ask the tutorial manager for a
 * flight, which moves the state to FocusTutorial, aims the follow object at the target, rests
 * there, and then gives the camera back to the player in Running. Both fixtures add and wire their
 * components before Build and then run one frame, so the tests begin with the scene already
 * started. Time passes only through frames, so waits are measured in game seconds.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"

#include "game/presentation/CanvasManager.h"
#include "game/presentation/TutorialController.h"
#include "game/presentation/TutorialManager.h"
#include "game/presentation/TutorialPoint.h"
#include "tests/game/presentation/PresentationScene.h"

namespace {

// A canvas manager with its five canvases, all switched on at first so that the manager has to
// turn the wrong ones off itself.
class CanvasTest : public ::testing::Test, public PresentationScene {
protected:
    void SetUp() override {
        canvases = marked->AddComponent<CanvasManager>();
        // Walks the addresses of the manager's own pointers, so each one receives a separate new
        // object.
        for (GameObject** slot : {&canvases->mainCanvas, &canvases->waitingCanvas, &canvases->runningCanvas,
                                  &canvases->rightRoomCanvas, &canvases->leftRoomCanvas})
            *slot = Make("canvas"); // all on, as a designer might leave them
        // A failed Build ends SetUp here, and gtest then skips the test body instead of running it
        // on a half-made scene.
        ASSERT_TRUE(Build());
        Frames(1);
    }
    // The four canvases that depend on the state, compared as a whole so that one left on by
    // mistake fails the check too. The main canvas is checked separately.
    struct Shown {
        bool waiting, running, right, left;
        bool operator==(const Shown&) const = default;
    };
    [[nodiscard]] Shown Visible() const {
        return {canvases->waitingCanvas->ActiveSelf(), canvases->runningCanvas->ActiveSelf(),
                canvases->rightRoomCanvas->ActiveSelf(), canvases->leftRoomCanvas->ActiveSelf()};
    }
    CanvasManager* canvases = nullptr;
};

TEST_F(CanvasTest, EachStateShowsItsCanvasAndFocusUIShowsNone) {
    const Shown none{false, false, false, false};
    const Shown running{false, true, false, false};
    struct Case {
        void (IGameStateBroker::*request)();
        Shown shown;
    };
    // FocusUI stands between two states that show the running canvas, so that canvas must go off
    // and then come back on.
    const Case cases[] = {
        {&IGameStateBroker::SetGameRightRoom, running},     {&IGameStateBroker::SetGameFocusUI, none},
        {&IGameStateBroker::SetGameLeftRoom, running},      {&IGameStateBroker::SetGameFocusRoom, running},
        {&IGameStateBroker::SetGameFocusTutorial, running}, {&IGameStateBroker::SetGameRunning, running},
    };
    for (const Case& c : cases) {
        (states->*c.request)();
        EXPECT_EQ(canvases->currentGameState, states->GetGameState());
        EXPECT_TRUE(Visible() == c.shown) << static_cast<int>(states->GetGameState());
    }
    // Waiting is reached through the scene's helper rather than one of the broker requests in the
    // table, so it is checked apart.
    ResetToWaiting();
    EXPECT_TRUE(Visible() == (Shown{true, false, false, false}));
    EXPECT_TRUE(canvases->mainCanvas->ActiveSelf()); // never switched by state
}

TEST_F(CanvasTest, StartsOnTheWaitingScreenAndStartLevelStartsTheGame) {
    // Start showed the waiting screen; no state change has happened yet.
    EXPECT_TRUE(canvases->waitingCanvas->ActiveSelf());
    std::vector<GameEventState> raised;
    // Comparing the whole list below proves that StartLevel raises StartGame exactly once and no
    // other event.
    events->AddOnGameEventStateChange([&](GameEventState e) { raised.push_back(e); });
    canvases->StartLevel();
    EXPECT_EQ(states->GetGameState(), GameState::Running);
    EXPECT_EQ(raised, std::vector<GameEventState>{GameEventState::StartGame});
    EXPECT_TRUE(Visible() == (Shown{false, true, false, false}));
}

// A tutorial manager with one point below it, far from the player, and two arrows.
class TutorialTest : public ::testing::Test, public PresentationScene {
protected:
    void SetUp() override {
        tutorial = marked->AddComponent<TutorialManager>();
        GameObject* pointObject = Make("point", marked);
        pointObject->GetTransform().SetPosition(Vector3(12.0f, 0.0f, 6.0f));
        point = pointObject->AddComponent<TutorialPoint>();
        point->waitTimeOnReached = 1.0f;
        for (int i = 0; i < 2; ++i) {
            GameObject* arrow = Make("arrow", pointObject);
            // Off at the start, so ArrowsShown can only become true once something has switched
            // them on.
            arrow->SetActive(false);
            point->tutorialArrows.push_back(arrow);
        }
        ASSERT_TRUE(Build());
        // Listens before the first frame and stamps each change with game time, which gives the
        // tests both the order and the length of each phase.
        states->AddOnGameStateChange([this](GameState s) { changes.push_back({s, world.Time().time}); });
        Frames(1);
    }
    [[nodiscard]] bool ArrowsShown() const {
        for (GameObject* a : point->tutorialArrows)
            if (!a->ActiveSelf()) return false;
        return true;
    }
    // Time of the first change to the state, or -1 if it never came. Tests must rule out -1 before
    // subtracting, since it would stretch the measured span.
    [[nodiscard]] double TimeOf(GameState s) const {
        for (const auto& c : changes)
            if (c.state == s) return c.time;
        return -1.0;
    }
    struct Change {
        GameState state;
        double time; // game seconds
    };
    TutorialManager* tutorial = nullptr;
    TutorialPoint* point = nullptr;
    std::vector<Change> changes;
};

TEST_F(TutorialTest, WaitsForRunningThenAQuarterSecondWhileTheArrowsShowAtOnce) {
    // Any state but Running will do here: the flight must hold for the full two seconds while the
    // arrows are already on.
    states->SetGameRightRoom();
    point->ApplyTutorial();
    EXPECT_TRUE(ArrowsShown());
    RunSeconds(2.0);
    EXPECT_EQ(states->GetGameState(), GameState::RightRoom);
    EXPECT_EQ(follow->TargetTransform(), &player->GetTransform());

    states->SetGameRunning();
    const double running = world.Time().time;
    // The wait is a quarter second, so 0.2 s after Running nothing has moved, and at 0.3 s the
    // focus has begun.
    RunSeconds(0.2);
    EXPECT_EQ(states->GetGameState(), GameState::Running);
    RunSeconds(0.1);
    EXPECT_EQ(states->GetGameState(), GameState::FocusTutorial);
    // Waits can only end on a frame, hence the tolerance of two frames.
    EXPECT_NEAR(TimeOf(GameState::FocusTutorial) - running, TutorialManager::FirstWaitSeconds, 2 * kFrame);
    EXPECT_EQ(follow->TargetTransform(), &point->GetTransform());
}

TEST_F(TutorialTest, WithoutWaitingItFocusesAfterAQuarterSecondWhateverTheState) {
    point->waitRunningState = false;
    // A state other than Running, which would hold the flight back if waitRunningState were still
    // on.
    states->SetGameLeftRoom();
    const double asked = world.Time().time;
    point->ApplyTutorial();
    RunSeconds(0.5);
    EXPECT_NEAR(TimeOf(GameState::FocusTutorial) - asked, TutorialManager::FirstWaitSeconds, 2 * kFrame);
}

TEST_F(TutorialTest, FliesToTheTargetRestsThereAndReturnsToThePlayer) {
    // A slow follow makes the flight long enough to tell apart from the rest at the target.
    follow->smoothSpeed = 2.0f;
    states->SetGameRunning();
    point->ApplyTutorial();
    RunSeconds(30.0);
    ASSERT_EQ(states->GetGameState(), GameState::Running);
    EXPECT_EQ(follow->TargetTransform(), &player->GetTransform());
    const double focused = TimeOf(GameState::FocusTutorial);
    ASSERT_GT(focused, 0.0);
    // The flight took some time, then the rest of waitTimeOnReached.
    const double back = changes.back().time;
    // The rest alone is 1 s, so a span above 1.5 s shows that the rest was counted from arrival
    // and not from the start of the flight.
    EXPECT_GT(back - focused, point->waitTimeOnReached + 0.5);
    EXPECT_EQ(changes.back().state, GameState::Running);
}

TEST_F(TutorialTest, ATargetTheRigAlreadyCoversRestsRightAfterTheFocusBegins) {
    // With no distance to cover, the span from focus to return is the 1 s rest alone.
    point->GetTransform().SetPosition(player->GetTransform().Position());
    states->SetGameRunning();
    point->ApplyTutorial();
    RunSeconds(3.0);
    const double focused = TimeOf(GameState::FocusTutorial);
    ASSERT_GT(focused, 0.0);
    EXPECT_EQ(changes.back().state, GameState::Running);
    EXPECT_NEAR(changes.back().time - focused, point->waitTimeOnReached, 2 * kFrame);
}

TEST_F(TutorialTest, APointThatDoesNotFlyOnlyShowsItsArrows) {
    point->flyCamera = false;
    states->SetGameRunning();
    point->ApplyTutorial();
    EXPECT_TRUE(ArrowsShown());
    RunSeconds(3.0);
    // Negative means the state was never entered, although 3 s is well past the quarter-second
    // wait.
    EXPECT_LT(TimeOf(GameState::FocusTutorial), 0.0);
    EXPECT_EQ(tutorial->FlightsFlown(), 0);
}

// Opening a wing asks for a look at it and the next mission's flight in the same frame:
// the camera goes from the first target straight on to the second and home once.
TEST_F(TutorialTest, ARunQueuedBehindAnotherTakesTheCameraOverWithoutGoingHome) {
    GameObject* second = Make("second", marked);
    second->GetTransform().SetPosition(Vector3(-12.0f, 0.0f, 6.0f));
    follow->smoothSpeed = 2.0f;
    states->SetGameRunning();
    // Three requests in one frame: the look counts under AreaLooks, and the point's flight and the
    // one to the second target make the two in FlightsFlown.
    tutorial->ShowArea(&point->GetTransform(), 0.5f);
    point->ApplyTutorial(); // the point's own flight would go to the same spot; send it on
    tutorial->FocusCameraToTutorial(&second->GetTransform(), 0.5f, true);
    bool visitedFirst = false, visitedSecond = false;
    // Targets are sampled every frame because each is held only for a while. 2400 frames are 40 s,
    // enough for all the runs.
    for (int i = 0; i < 60 * 40; ++i) {
        Frames(1);
        visitedFirst = visitedFirst || follow->TargetTransform() == &point->GetTransform();
        visitedSecond = visitedSecond || follow->TargetTransform() == &second->GetTransform();
    }
    EXPECT_TRUE(visitedFirst && visitedSecond);
    EXPECT_EQ(tutorial->AreaLooks(), 1);
    EXPECT_EQ(tutorial->FlightsFlown(), 2);
    int homeComings = 0;
    // A trip home between two runs would add another change to Running and make this three.
    for (const auto& c : changes) homeComings += c.state == GameState::Running ? 1 : 0;
    EXPECT_EQ(homeComings, 2) << "once when the test started the game, once after the last run";
    EXPECT_EQ(states->GetGameState(), GameState::Running);
    EXPECT_EQ(follow->TargetTransform(), &player->GetTransform());
}

TEST_F(TutorialTest, APointWithoutAManagerSaysSoAndStillShowsItsArrows) {
    // Made outside the marked object that carries the manager, so the point has none to ask for a
    // flight.
    GameObject* stray = Make("stray");
    auto* lone = stray->AddComponent<TutorialPoint>();
    GameObject* arrow = Make("arrow", stray);
    arrow->SetActive(false);
    lone->tutorialArrows.push_back(arrow);
    // Must exist before ApplyTutorial so that it catches the message.
    LogCapture log;
    lone->ApplyTutorial();
    EXPECT_TRUE(log.Contains("TutorialPoint 'stray': no active TutorialManager"));
    EXPECT_TRUE(arrow->ActiveSelf());
}

TEST(TutorialControllerTest, ShowsItsTutorialWhenItHasOne) {
    World world;
    GameObject* o = world.GetScene().CreateGameObject("controller");
    auto* controller = o->AddComponent<TutorialController>();
    controller->ShowTutorial(); // nothing to show, nothing happens
    controller->tutorial = world.GetScene().CreateGameObject("tutorial");
    // Switched off first, so the final check passes only if ShowTutorial turned it on.
    controller->tutorial->SetActive(false);
    controller->ShowTutorial();
    EXPECT_TRUE(controller->tutorial->ActiveSelf());
}

} // namespace
