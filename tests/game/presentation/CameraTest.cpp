#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/visual/Camera.h"
#include "engine/animation/ParticleBurst.h"
#include "game/presentation/CameraManager.h"
#include "game/presentation/OpeningCelebration.h"
#include "tests/game/presentation/PresentationScene.h"

namespace {

// Degrees from a to b the short way, so 359.9 and 0 count as equal.
float YawGap(float a, float b) {
    const float d = std::fmod(std::fabs(a - b), 360.0f);
    return std::min(d, 360.0f - d);
}

enum class Cam { Waiting, Running, Right, Left, FocusRoom, FocusTutorial };

// The seven state cameras under the rig, each at its own pose and lens; only the
// waiting camera (also the main camera) is on at start.
class CameraTest : public ::testing::Test, public PresentationScene {
protected:
    void SetUp() override {
        manager = marked->AddComponent<CameraManager>();
        for (int i = 0; i < 6; ++i) {
            GameObject* o = Make("camera" + std::to_string(i), rig);
            o->GetTransform().SetLocalPosition(Vector3(static_cast<float>(i), 1.0f, -2.0f));
            o->GetTransform().SetLocalEulerAngles(Vector3(30.0f + 5.0f * static_cast<float>(i), 0.0f, 0.0f));
            cams[i] = o->AddComponent<Camera>();
            cams[i]->fieldOfView = 40.0f + 4.0f * static_cast<float>(i);
            o->SetActive(i == 0 || AllCamerasOnInTheFile());
        }
        manager->mainCamera = cams[0];
        manager->waitingCamera = cams[0];
        manager->runningCamera = cams[1];
        manager->rightRoomCamera = cams[2];
        manager->leftRoomCamera = cams[3];
        manager->focusRoomCamera = cams[4];
        manager->focusTutorialCamera = cams[5];
        ASSERT_TRUE(Build());
        Frames(1);
    }
    // The level's file leaves every state camera on; the manager must switch them off.
    [[nodiscard]] virtual bool AllCamerasOnInTheFile() const { return false; }
    Camera* CamOf(Cam c) const { return cams[static_cast<int>(c)]; }
    [[nodiscard]] int ActiveCameras() const {
        int n = 0;
        for (Camera* c : cams) n += c->GetGameObject().ActiveSelf() ? 1 : 0;
        return n;
    }
    void Request(GameState s) {
        switch (s) {
        case GameState::WaitingToStart: ResetToWaiting(); break;
        case GameState::Running: states->SetGameRunning(); break;
        case GameState::RightRoom: states->SetGameRightRoom(); break;
        case GameState::LeftRoom: states->SetGameLeftRoom(); break;
        case GameState::FocusRoom: states->SetGameFocusRoom(); break;
        case GameState::FocusTutorial: states->SetGameFocusTutorial(); break;
        case GameState::FocusUI: states->SetGameFocusUI(); break;
        }
    }
    [[nodiscard]] float RigYaw() const { return rig->GetTransform().LocalEulerAngles().y; }

    CameraManager* manager = nullptr;
    Camera* cams[6] = {};
};

TEST_F(CameraTest, EachStateHasItsCameraFollowSpeedAndRigYaw) {
    struct Case {
        GameState before; // a wing state first, so an unchanged yaw is visible
        GameState state;
        Cam camera;
        float smoothSpeed; // 1 means left as it was
        float yaw;         // degrees
    };
    const Case cases[] = {
        {GameState::LeftRoom, GameState::WaitingToStart, Cam::Waiting, 7.5f, 315.0f},
        {GameState::LeftRoom, GameState::Running, Cam::Running, 7.5f, 0.0f},
        {GameState::LeftRoom, GameState::RightRoom, Cam::Right, 7.5f, 45.0f},
        {GameState::RightRoom, GameState::LeftRoom, Cam::Left, 7.5f, 315.0f},
        {GameState::LeftRoom, GameState::FocusRoom, Cam::FocusRoom, 5.0f, 315.0f},
        {GameState::LeftRoom, GameState::FocusTutorial, Cam::FocusTutorial, 2.0f, 315.0f},
        {GameState::LeftRoom, GameState::FocusUI, Cam::Left, 1.0f, 315.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        Request(c.before);
        RunSeconds(1.0);
        follow->SetSmoothSpeed(1.0f); // a marker: only the states that set a speed replace it
        Request(c.state);
        EXPECT_EQ(manager->currentGameState, c.state);
        RunSeconds(1.0);
        EXPECT_EQ(manager->currentCamera, CamOf(c.camera));
        EXPECT_TRUE(CamOf(c.camera)->GetGameObject().ActiveSelf());
        EXPECT_EQ(ActiveCameras(), 1);
        EXPECT_FLOAT_EQ(follow->smoothSpeed, c.smoothSpeed);
        EXPECT_LT(YawGap(RigYaw(), c.yaw), 0.01f) << RigYaw();
        EXPECT_TRUE(manager->canMove);
    }
}

TEST_F(CameraTest, BlendCarriesTheOldCameraOntoTheNewPoseThenSwaps) {
    Camera* waiting = CamOf(Cam::Waiting);
    Camera* running = CamOf(Cam::Running);
    const Vector3 waitingPose = waiting->GetTransform().LocalPosition();
    states->SetGameRunning();
    EXPECT_FALSE(manager->canMove);
    RunSeconds(0.125); // half way
    EXPECT_EQ(manager->currentCamera, waiting);
    EXPECT_TRUE(waiting->GetGameObject().ActiveSelf());
    EXPECT_FALSE(running->GetGameObject().ActiveSelf());
    EXPECT_GT(waiting->GetTransform().LocalPosition().x, waitingPose.x);
    EXPECT_GT(waiting->fieldOfView, 40.0f);

    RunSeconds(0.2);
    EXPECT_TRUE(manager->canMove);
    EXPECT_EQ(manager->currentCamera, running);
    EXPECT_TRUE(running->GetGameObject().ActiveSelf());
    EXPECT_FALSE(waiting->GetGameObject().ActiveSelf());
    // The old camera is back at its own pose and lens, ready for a later blend.
    EXPECT_EQ(waiting->GetTransform().LocalPosition(), waitingPose);
    EXPECT_FLOAT_EQ(waiting->fieldOfView, 40.0f);
    EXPECT_LT(Math::Angle(waiting->GetTransform().LocalRotation(), Math::Euler(Vector3(30.0f, 0.0f, 0.0f))), 0.01f);
    EXPECT_EQ(running->GetTransform().LocalPosition(), Vector3(1.0f, 1.0f, -2.0f));
}

// A change during a blend sets speed and yaw at once and its camera when the blend ends:
// a touch just after the scene loads must not leave the game on the waiting camera.
TEST_F(CameraTest, AChangeDuringABlendTakesItsCameraWhenTheBlendEndsAndTheLastOneWins) {
    states->SetGameFocusTutorial();
    Frames(3);
    states->SetGameRightRoom();
    EXPECT_FLOAT_EQ(follow->smoothSpeed, 7.5f);
    RunSeconds(1.0);
    EXPECT_EQ(manager->currentCamera, CamOf(Cam::Right));
    EXPECT_EQ(ActiveCameras(), 1);
    EXPECT_LT(YawGap(RigYaw(), 45.0f), 0.01f);

    states->SetGameRunning();
    Frames(2);
    states->SetGameFocusRoom();
    Frames(2);
    states->SetGameLeftRoom();
    RunSeconds(1.5);
    EXPECT_EQ(manager->currentCamera, CamOf(Cam::Left));
    EXPECT_EQ(ActiveCameras(), 1);
    EXPECT_TRUE(manager->canMove);
}

TEST_F(CameraTest, ProjectsThroughTheCameraInUse) {
    const IScreenProjector* projector = world.Service<IScreenProjector>();
    ASSERT_NE(projector, nullptr);
    const Transform& lens = CamOf(Cam::Waiting)->GetTransform();
    const Vector2 centre = projector->WorldToScreen(lens.Position() + lens.Forward() * 5.0f);
    EXPECT_NEAR(centre.x, 540.0f, 0.01f);
    EXPECT_NEAR(centre.y, 960.0f, 0.01f);
    // Above the line of sight is higher on the screen.
    EXPECT_GT(projector->WorldToScreen(lens.Position() + lens.Forward() * 5.0f + lens.Up()).y, 960.0f);
}

// The rig alone: following and arriving.
class RigTest : public ::testing::Test, public PresentationScene {
protected:
    void SetUp() override {
        player->GetTransform().SetPosition(Vector3(4.0f, 0.0f, 2.0f));
        ASSERT_TRUE(Build());
    }
    [[nodiscard]] Vector3 RigPosition() const { return rig->GetTransform().Position(); }
};

TEST_F(RigTest, FollowStepMovesByTimeStepTimesSpeedAndLandsOnTheGoalBeyondOne) {
    struct Case {
        float dt;
        float smoothSpeed;
        float fraction; // of the way to the goal after one frame
    };
    const Case cases[] = {{kFrame, 7.5f, 0.125f}, {0.2f, 7.5f, 1.0f}, {kFrame, 120.0f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.smoothSpeed * c.dt);
        rig->GetTransform().SetPosition(RigStart);
        follow->smoothSpeed = c.smoothSpeed;
        world.Tick(c.dt);
        const Vector3 goal = player->GetTransform().Position() + RigStart;
        const Vector3 expected = RigStart + (goal - RigStart) * c.fraction;
        if (c.fraction >= 1.0f) {
            EXPECT_EQ(RigPosition(), goal); // exactly, no overshoot
        } else {
            EXPECT_NEAR(glm::distance(RigPosition(), expected), 0.0f, 1e-4f);
        }
    }
    EXPECT_EQ(follow->offset, RigStart);
    EXPECT_EQ(follow->PlayerTransform(), &player->GetTransform());
}

TEST_F(RigTest, MovesOnlyInItsOwnPhaseWithThatPhasesTimeStep) {
    follow->updateType = UpdateType::FixedUpdate;
    follow->smoothSpeed = 5.0f;
    world.Tick(0.01f); // shorter than a physics step: no step, no move
    EXPECT_EQ(RigPosition(), RigStart);
    world.Tick(0.01f); // one physics step of 0.02 s
    const Vector3 goal = player->GetTransform().Position() + RigStart;
    EXPECT_NEAR(glm::distance(RigPosition(), RigStart + (goal - RigStart) * 0.1f), 0.0f, 1e-4f);
}

TEST_F(RigTest, ReachedCallbackRunsAtOnceWhenAlreadyWithinAQuarterUnit) {
    Frames(1);
    rig->GetTransform().SetPosition(player->GetTransform().Position() + RigStart + Vector3(0.2f, 0.0f, 0.0f));
    GameObject* spot = Make("spot");
    spot->GetTransform().SetPosition(player->GetTransform().Position());
    int calls = 0;
    follow->SetTargetTransform(&spot->GetTransform(), [&] { ++calls; });
    EXPECT_EQ(calls, 1);
    Frames(5);
    EXPECT_EQ(calls, 1);
}

TEST_F(RigTest, ANewTargetTakesOverAnEarlierCallback) {
    Frames(1);
    GameObject* east = Make("east");
    east->GetTransform().SetPosition(Vector3(30.0f, 0.0f, 0.0f));
    GameObject* west = Make("west");
    west->GetTransform().SetPosition(Vector3(-30.0f, 0.0f, 0.0f));
    follow->smoothSpeed = 2.0f;

    int calls = 0;
    float distanceToWest = -1.0f;
    follow->SetTargetTransform(&east->GetTransform(), [&] {
        ++calls;
        distanceToWest = glm::distance(rig->GetTransform().Position(), west->GetTransform().Position() + RigStart);
    });
    Frames(2);
    follow->SetTargetTransform(&west->GetTransform());
    RunSeconds(1.0);
    EXPECT_EQ(calls, 0); // never near the east
    RunSeconds(10.0);
    EXPECT_EQ(calls, 1);
    EXPECT_GE(distanceToWest, 0.0f);
    EXPECT_LE(distanceToWest, CamFollowObject::ReachedDistance);

    follow->SetPlayerTransform();
    EXPECT_EQ(follow->TargetTransform(), &player->GetTransform());
}

} // namespace

namespace {
class CameraLevelLikeTest : public CameraTest {
protected:
    [[nodiscard]] bool AllCamerasOnInTheFile() const override { return true; }
};
// An opening's celebration: sparks over the pad, and the view dips and bounces back onto
// the follow path with nothing left over, so the nudge never moves where the camera rests.
TEST_F(RigTest, AnOpeningBurstsOverItsPadAndNudgesTheViewBackOntoTheFollowPath) {
    GameObject* cue = Make("OpeningCelebration");
    auto* celebration = cue->AddComponent<OpeningCelebration>();
    celebration->burst = cue->AddComponent<ParticleBurst>();
    follow->smoothSpeed = 120.0f; // on the goal every frame: the nudge is all that moves it
    Frames(2);
    const Vector3 rest = RigPosition();
    celebration->OnZoneOpened(Vector3(5.0f, 0.0f, -3.0f));
    EXPECT_EQ(celebration->burst->PlayCount(), 1);
    EXPECT_EQ(celebration->burst->GetTransform().Position(), Vector3(5.0f, celebration->burstHeight, -3.0f));
    EXPECT_EQ(follow->NudgeCount(), 1);
    float lowest = rest.y, highest = rest.y;
    for (int frame = 0; static_cast<float>(frame) * kFrame < CamFollowObject::NudgeSeconds + 0.1f; ++frame) {
        Frames(1);
        lowest = std::min(lowest, RigPosition().y);
        highest = std::max(highest, RigPosition().y);
    }
    EXPECT_LT(lowest, rest.y - CamFollowObject::NudgeDepth * 0.5f) << "a dip the eye sees";
    EXPECT_GT(highest, rest.y) << "and a bounce";
    EXPECT_EQ(RigPosition(), rest);

    // With a slow follow the rig glides as it would have without the nudge.
    follow->smoothSpeed = 2.0f;
    player->GetTransform().SetPosition(Vector3(-6.0f, 0.0f, 1.0f));
    const int frames = static_cast<int>((CamFollowObject::NudgeSeconds + 0.1f) / kFrame);
    Frames(frames);
    const Vector3 unNudged = RigPosition();
    rig->GetTransform().SetPosition(rest);
    follow->Nudge();
    Frames(frames);
    EXPECT_NEAR(glm::distance(RigPosition(), unNudged), 0.0f, 1e-4f);
}

} // namespace

// The renderer draws Camera::Main and the icons fly from the manager's projection: in
// every frame of every state change, both must be the camera the manager has live.
TEST_F(CameraLevelLikeTest, OnlyTheCameraInUseIsLiveSoTheDrawnOneIsAlwaysIt) {
    const GameState sequence[] = {GameState::Running,   GameState::FocusTutorial, GameState::Running,
                                  GameState::RightRoom, GameState::FocusRoom,     GameState::LeftRoom};
    for (GameState s : sequence) {
        Request(s);
        for (int frame = 0; frame < 60; ++frame) {
            Frames(1);
            ASSERT_EQ(Camera::Main(world.GetScene()), manager->LiveCamera())
                << "state " << static_cast<int>(s) << ", frame " << frame;
            ASSERT_EQ(ActiveCameras(), 1);
        }
    }
}
