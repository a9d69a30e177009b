/*
 * Drives the joystick with scripted fingers and checks its input, its graphic, the animator flag
 * and the game states it causes. SetUp prepares the systems, the component types and the
 * recorders; Load then reads the scene and hands the brokers to the joystick, and has to run
 * before a test uses the cached pointers. Finger events go through the InputSystem, and a frame
 * follows each one. The cases cover starting, dragging, competing fingers, UI focus and disabling.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/animation/AnimationComponents.h"
#include "engine/animation/Animator.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiComponents.h"
#include "game/core/GameEventStateBroker.h"
#include "game/core/GameStateBroker.h"
#include "game/player/BasicTouch.h"
#include "game/player/JoystickProps.h"
#include "game/player/JoystickSystem.h"
#include "game/player/PlayerComponents.h"
#include "tests/support/HeadlessWorld.h"

#include "FingerFeed.h"

namespace {

constexpr float Eps = 1e-3f;
const Vector2 Centre{540, 960};   // pixels: the middle of the default 1080 x 1920 screen
const Vector2 OnButton{100, 100}; // pixels: inside the 200 x 200 button at the bottom left

// The joystick scene from tests/game/player/assets: a screen canvas with a full-screen
// panel and a button at the bottom left, the player's animator, and the joystick whose
// template has a background 200 canvas units wide. Fingers are fed through the input system.
class JoystickSystemTest : public ::testing::Test, public HeadlessWorld {
protected:
    void SetUp() override {
        AddUiAndInput(world);
        world.AddSystem(std::make_unique<TweenManager>());
        RegisterUiComponents(registry);
        RegisterAnimationComponents(registry);
        RegisterPlayerComponents(registry);
        // Both recorders subscribe before Load hands the brokers to the joystick, so the lists
        // hold whatever is published from then on.
        stateBroker.AddOnGameStateChange([this](GameState s) { states.push_back(s); });
        eventBroker.AddOnGameEventStateChange([this](GameEventState e) { events.push_back(e); });
    }

    // May be called several times in one test. Each call loads the scene again and refreshes the
    // cached pointers, which would otherwise still refer to the scene before.
    void Load(float scaleFactor = 1.0f) {
        ASSERT_TRUE(LoadScene(registry, std::filesystem::path(CLINIC_TEST_DIR) / "game/player/assets", "JoystickScene"));
        Scene& scene = world.GetScene();
        // Set before Construct and the frame below, so that frame already works at the wanted
        // density.
        scene.FindObjectOfType<Canvas>()->scaleFactor = scaleFactor;
        joystick = scene.FindObjectOfType<JoystickSystem>();
        joystick->Construct(&stateBroker, &eventBroker);
        animator = scene.Find("Player")->GetComponent<Animator>();
        Tick();
        ASSERT_NE(joystick->Props(), nullptr);
        background = joystick->Props()->background;
        handle = joystick->Props()->handle;
    }

    void Tick() { Frames(1); }
    // The finger helpers run one frame after the event, so that the checks following them see its
    // effect.
    void Down(int finger, Vector2 at) { PressFinger(world, finger, at), Tick(); }
    void MoveTo(int finger, Vector2 at) { MoveFinger(world, finger, at), Tick(); }
    void Up(int finger) { ReleaseFinger(world, finger), Tick(); }
    void ExpectInput(Vector2 expected) {
        EXPECT_NEAR(joystick->input.x, expected.x, Eps);
        EXPECT_NEAR(joystick->input.y, expected.y, Eps);
    }

    ComponentRegistry registry;
    GameStateBroker stateBroker;
    GameEventStateBroker eventBroker;
    std::vector<GameState> states;
    std::vector<GameEventState> events;
    JoystickSystem* joystick = nullptr;
    Animator* animator = nullptr;
    RectTransform* background = nullptr;
    RectTransform* handle = nullptr;
};

TEST_F(JoystickSystemTest, StartsIdleWithTheGraphicOnThePanel) {
    Load();
    GameObject* graphic = joystick->JoystickObject();
    ASSERT_NE(graphic, nullptr);
    EXPECT_EQ(graphic->GetTransform().Parent()->GetGameObject().Name(), "Panel");
    EXPECT_FALSE(background->GetGameObject().ActiveSelf());
    EXPECT_EQ(background->GetTransform().LocalScale(), Vector3(0.0f));
    EXPECT_FALSE(joystick->IsControlling);
}

TEST_F(JoystickSystemTest, FirstTouchOnAButtonStartsTheGameOnceAndNeverSteers) {
    Load();
    // This finger counts as the first touch and starts the game, but because it went down on a
    // button it is barred from steering until it lifts, even when it is dragged 80 px from the
    // centre.
    Down(0, OnButton);
    EXPECT_EQ(states, std::vector<GameState>{GameState::Running});
    EXPECT_EQ(events, std::vector<GameEventState>{GameEventState::StartGame});
    EXPECT_FALSE(joystick->IsControlling);
    MoveTo(0, Centre); // off the button: still not steering
    MoveTo(0, Centre + Vector2(80, 0));
    EXPECT_FALSE(joystick->IsControlling);
    ExpectInput({0, 0});
    Up(0);
    // A new finger that goes down off the button steers at once, so the bar belonged to the first
    // finger and not to the joystick.
    Down(1, Centre);
    EXPECT_TRUE(joystick->IsControlling);
    EXPECT_EQ(states.size(), 1u) << "later touches start nothing";
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(JoystickSystemTest, TouchShowsTheBackgroundUnderTheFinger) {
    Load();
    // The touch is at pixel (640, 660). The background's local position counts from the middle of
    // the screen, so at scale 1 it is (640 - 540, 660 - 960) = (100, -300).
    Down(0, Centre + Vector2(100, -300));
    EXPECT_TRUE(background->GetGameObject().ActiveSelf());
    EXPECT_EQ(joystick->JoyPosition, Centre + Vector2(100, -300));
    const Vector3 at = background->GetTransform().LocalPosition();
    EXPECT_NEAR(at.x, 100.0f, Eps);
    EXPECT_NEAR(at.y, -300.0f, Eps);
    RunSeconds(0.3);
    EXPECT_NEAR(background->GetTransform().LocalScale().x, 1.0f, Eps) << "scaled in over 0.15 s";
}

// One drag from Centre and its expected result. The background is 200 canvas units wide, so full
// travel is 100 units, or 100 * scaleFactor pixels. At factor 2, 100 px are 50 units: input 0.5,
// handle at 50. At factor 1, 300 px are cut off at the edge: input 1, handle at 100.
struct DragCase {
    const char* what;
    float scaleFactor;
    JoyStickDirection direction;
    Vector2 travelPixels;
    Vector2 input;
    Vector2 handle; // canvas units
};

TEST_F(JoystickSystemTest, DragAgainstTheBackgroundOnEveryScreenDensity) {
    const DragCase cases[] = {
        {"50 px right", 1.0f, JoyStickDirection::Both, {50, 0}, {0.5f, 0}, {50, 0}},
        {"300 px right", 1.0f, JoyStickDirection::Both, {300, 0}, {1, 0}, {100, 0}},
        {"vertical drag, horizontal only", 1.0f, JoyStickDirection::Horizontal, {0, 60}, {0, 0}, {0, 0}},
        {"dense screen, 100 px is half way", 2.0f, JoyStickDirection::Both, {100, 0}, {0.5f, 0}, {50, 0}},
        {"dense screen, 200 px is the edge", 2.0f, JoyStickDirection::Both, {0, 200}, {0, 1}, {0, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        states.clear();
        Load(c.scaleFactor);
        // Set after Load, because Load replaces the joystick with the one from the newly loaded
        // scene.
        joystick->JoystickDirection = c.direction;
        Down(0, Centre);
        MoveTo(0, Centre + c.travelPixels);
        ExpectInput(c.input);
        EXPECT_NEAR(joystick->normalizedInput, glm::length(c.input), Eps);
        EXPECT_NEAR(handle->AnchoredPosition().x, c.handle.x, Eps);
        EXPECT_NEAR(handle->AnchoredPosition().y, c.handle.y, Eps);
        // A drag along the locked axis gives zero input, so the flag must stay off although the
        // finger moved.
        EXPECT_EQ(animator->GetBool(JoystickSystem::Moving), glm::length(c.input) > 0.0f);
        // The input system outlives the reloaded scene, so the finger is lifted before the next
        // case presses it again.
        Up(0);
    }
}

TEST_F(JoystickSystemTest, ReleaseReturnsToIdle) {
    Load();
    Down(0, Centre);
    MoveTo(0, Centre + Vector2(0, 300));
    // The finger lifts without waiting for the 0.15 s scale-in to finish, so the release has to
    // end that tween as well as set the scale to zero.
    Up(0);
    EXPECT_FALSE(joystick->IsControlling);
    ExpectInput({0, 0});
    EXPECT_EQ(joystick->normalizedInput, 0.0f);
    EXPECT_FALSE(animator->GetBool(JoystickSystem::Moving));
    EXPECT_FALSE(background->GetGameObject().ActiveSelf());
    EXPECT_EQ(background->GetTransform().LocalScale(), Vector3(0.0f)) << "a running scale-in must not regrow it";
    EXPECT_EQ(handle->AnchoredPosition(), Vector2(0.0f));
}

TEST_F(JoystickSystemTest, SecondFingerNeitherMovesNorReleases) {
    Load();
    Down(0, Centre);
    MoveTo(0, Centre + Vector2(50, 0));
    // If this finger were read, the input would point left; it must stay at the 0.5 that the first
    // finger's 50 px gave.
    Down(1, Centre + Vector2(-400, 0));
    MoveTo(1, Centre + Vector2(-400, 300));
    ExpectInput({0.5f, 0});
    Up(1);
    EXPECT_TRUE(joystick->IsControlling);
    ExpectInput({0.5f, 0});
}

// A finger resting on the glass (a palm, the phone's edge) holds the stick; a new finger that
// moves takes over once the resting one has been still for half a second, and not before.
TEST_F(JoystickSystemTest, AMovingFingerTakesOverOnlyFromAFingerThatRests) {
    struct Case {
        const char* what;
        double firstStillFor; // seconds the controlling finger has not moved when the second moves
        float secondMoves;    // pixels the second finger moves from where it touched down
        bool takesOver;
    };
    // The waits of 0.6 s and 0.3 s lie on either side of the half second limit. A move of 2 px is
    // small enough to count as resting.
    const Case cases[] = {
        {"resting finger, moving newcomer", 0.6, 50.0f, true},
        {"finger that moved just now keeps the stick", 0.3, 50.0f, false},
        {"a newcomer that only rests changes nothing", 0.6, 2.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load();
        const Vector2 second = Centre + Vector2(0, 300);
        Down(0, Centre);
        // 100 px is the full travel, so the input is -1 and keeps that value in the cases without
        // a takeover.
        MoveTo(0, Centre + Vector2(-100, 0)); // steering left, then resting there
        Down(1, second);
        RunSeconds(c.firstStillFor);
        MoveTo(1, second + Vector2(c.secondMoves, 0));
        if (c.takesOver) {
            // The 50 px count from the second finger's own touch-down point and give 0.5. Counted
            // from Centre, its 300 px offset would show up in y.
            ExpectInput({0.5f, 0});
            EXPECT_EQ(joystick->JoyPosition, second) << "the stick sits where the new finger touched down";
            Up(0);
            EXPECT_TRUE(joystick->IsControlling) << "lifting the resting finger no longer releases";
            Up(1);
            EXPECT_FALSE(joystick->IsControlling);
        } else {
            ExpectInput({-1.0f, 0});
            // Lifting the newcomer first leaves the controlling finger in place. Both are up at
            // the end, so the next case starts with no finger down.
            Up(1);
            Up(0);
            EXPECT_FALSE(joystick->IsControlling);
        }
    }
}

TEST_F(JoystickSystemTest, FocusHidesTheGraphicAndFreezesInputUntilTheFingerLifts) {
    Load();
    Down(0, Centre);
    MoveTo(0, Centre + Vector2(50, 0));
    stateBroker.SetGameFocusUI();
    EXPECT_FALSE(joystick->JoystickObject()->ActiveSelf());
    // Read normally, this drag would give (0, 1). The input keeps the value it had when the focus
    // began, and lifting the finger then clears it.
    MoveTo(0, Centre + Vector2(0, 300));
    ExpectInput({0.5f, 0});
    Up(0);
    ExpectInput({0, 0});
    stateBroker.SetGameRunning();
    EXPECT_TRUE(joystick->JoystickObject()->ActiveSelf());
}

TEST_F(JoystickSystemTest, DisablingReleasesTheFingerAndStopsListening) {
    Load();
    Down(0, Centre);
    MoveTo(0, Centre + Vector2(50, 0));
    joystick->SetEnabled(false);
    // No frame runs between disabling and this check, so the call itself has to drop the finger
    // and zero the input.
    EXPECT_FALSE(joystick->IsControlling);
    ExpectInput({0, 0});
    // Were the joystick still listening, this drag would give an input of 0.9.
    MoveTo(0, Centre + Vector2(90, 0));
    ExpectInput({0, 0});
}

TEST_F(JoystickSystemTest, BasicTouchListensOnlyWhileEnabled) {
    Load();
    auto* touch = world.GetScene().CreateGameObject("touch")->AddComponent<BasicTouch>();
    EXPECT_TRUE(touch->IsListening());
    // A touch arrives while the component still listens, before it is switched off.
    Down(0, Centre);
    touch->SetEnabled(false);
    EXPECT_FALSE(touch->IsListening());
}

} // namespace
