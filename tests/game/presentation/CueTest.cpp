/*
 * Steps small headless scenes frame by frame and checks three cues: a hand that follows the
 * finger, a sign that turns towards the camera, and music that starts or stays silent by
 * configuration. The tests build objects, set the components' public fields, run frames and read
 * the result back from transforms, the animator, the sound source or the captured log. The sign
 * gets the most attention: by worked yaw angles, then through a chain of moves that share one
 * scene, then against a slower reference calculation. Build() is not called here, so the scene's
 * states and events pointers stay null in these tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/visual/Camera.h"
#include "game/presentation/HandClick.h"
#include "game/presentation/LookAtCamera.h"
#include "game/presentation/SoundManager.h"
#include "platform/IRemoteConfig.h"
#include "tests/game/presentation/PresentationScene.h"

namespace {

// Googletest constructs a new fixture for each test, so every test starts with its own world,
// input and camera rig, and nothing set in one reaches the next.
class CueTest : public ::testing::Test, public PresentationScene {};

TEST_F(CueTest, HandHidesAtWakeThenFollowsAndPressesWithThePrimaryFinger) {
    GameObject* canvasObject = Make("HudCanvas");
    canvasObject->AddComponent<Canvas>();
    GameObject* handObject = Make("hand", canvasObject);
    auto* animator = handObject->AddComponent<Animator>();
    auto* hand = handObject->AddComponent<HandClick>();
    hand->offset = Vector3(30.0f, -40.0f, 7.0f);
    // No frame has run yet, so hiding the hand and finding both references must happen while the
    // component is being added. That is why the Animator is added before HandClick and the hand is
    // created under the canvas.
    EXPECT_FALSE(handObject->ActiveSelf());
    EXPECT_EQ(hand->animator, animator);
    EXPECT_EQ(hand->myCanvas, canvasObject->GetComponent<Canvas>());

    // The hand switched itself off above, so the test turns it back on before stepping frames.
    handObject->SetActive(true);
    Frames(1);
    EXPECT_FALSE(animator->GetBool(HandClick::CLICK));
    input->PressFinger(0, Vector2(300.0f, 500.0f));
    Frames(1);
    EXPECT_TRUE(animator->GetBool(HandClick::CLICK));
    input->MoveFinger(0, Vector2(320.0f, 900.0f));
    Frames(1);
    const Vector3 placed = handObject->GetTransform().Position();
    // The hand stands at the finger plus its offset: 320 + 30 = 350 across and 900 - 40 = 860 up.
    // The offset's z of 7 is not checked.
    EXPECT_NEAR(placed.x, 350.0f, 1e-3f);
    EXPECT_NEAR(placed.y, 860.0f, 1e-3f);
    EXPECT_TRUE(animator->GetBool(HandClick::CLICK));

    input->ReleaseFinger(0);
    Frames(1);
    EXPECT_FALSE(animator->GetBool(HandClick::CLICK));
}

TEST_F(CueTest, SignTurnsAboutTheVerticalToFaceTheMainCameraKeepingPitchAndRoll) {
    GameObject* camera = Make("camera");
    camera->SetTag(Camera::kMainCameraTag);
    camera->AddComponent<Camera>();
    // The direction from sign to camera is (10, 7, 0). Its height difference must not tilt the
    // sign, so the pitch stays at the 20 degrees of startRotation and just the yaw comes from the
    // camera.
    camera->GetTransform().SetPosition(Vector3(10.0f, 8.0f, 0.0f));
    GameObject* sign = Make("sign");
    sign->GetTransform().SetPosition(Vector3(0.0f, 1.0f, 0.0f));
    auto* look = sign->AddComponent<LookAtCamera>();
    look->startRotation = Vector3(20.0f, 0.0f, 5.0f);
    LogCapture log;
    Frames(1);
    // An empty log shows that the camera was found, since a missing one is reported there.
    EXPECT_TRUE(log.Lines().empty());
    const Vector3 euler = sign->GetTransform().EulerAngles();
    EXPECT_NEAR(euler.x, 20.0f, 0.01f);
    EXPECT_NEAR(euler.y, 90.0f, 0.01f); // +x is a quarter turn from +z
    EXPECT_NEAR(euler.z, 5.0f, 0.01f);

    camera->GetTransform().SetPosition(Vector3(0.0f, 3.0f, -10.0f)); // goes on facing it
    Frames(1);
    // The direction is now (0, 2, -10), a half turn from +z, so the yaw goes from 90 to 180.
    EXPECT_NEAR(sign->GetTransform().EulerAngles().y, 180.0f, 0.01f);
}

// A sign skips its turn while neither it nor the camera moved; every kind of move (its own,
// one above it, the camera's, the camera's rig, another camera taking over, a new pitch and
// roll, someone else turning it) must still leave it facing the camera, one after another.
TEST_F(CueTest, SignGoesOnFacingTheCameraThroughEveryKindOfMove) {
    // The camera hangs under a holder, and the sign under a stand on a base, so a move higher up
    // changes their world positions while their own local values stay as they were.
    GameObject* holder = Make("holder");
    GameObject* camera = Make("camera", holder);
    camera->SetTag(Camera::kMainCameraTag);
    auto* main = camera->AddComponent<Camera>();
    camera->GetTransform().SetLocalPosition(Vector3(6.0f, 8.0f, 2.0f));
    GameObject* other = Make("other camera");
    other->GetTransform().SetPosition(Vector3(-9.0f, 4.0f, -3.0f));
    auto* second = other->AddComponent<Camera>();
    // The second camera starts disabled and has no main camera tag, yet Camera::Main is expected
    // to return a camera once the tagged one is off.
    second->SetEnabled(false);
    GameObject* base = Make("base");
    GameObject* stand = Make("stand", base);
    stand->GetTransform().SetPosition(Vector3(1.0f, 0.0f, 1.0f));
    GameObject* sign = Make("sign", stand);
    sign->GetTransform().SetLocalPosition(Vector3(0.5f, 1.0f, 0.0f));
    auto* look = sign->AddComponent<LookAtCamera>();
    look->startRotation = Vector3(10.0f, 0.0f, 0.0f);

    struct Case {
        const char* move;
        std::function<void()> apply;
        std::function<void()> next = nullptr; // a frame later, nothing having read the sign in between
    };
    // The moves build on each other, because nothing is put back between them. "nothing" comes
    // first and so also covers the sign's very first turn; inserting or reordering a row changes
    // the positions all later rows start from.
    const std::vector<Case> moves = {
        {"nothing", [] {}},
        {"the camera", [&] { camera->GetTransform().SetLocalPosition(Vector3(-4.0f, 8.0f, 5.0f)); }},
        {"the camera's holder moves", [&] { holder->GetTransform().SetPosition(Vector3(0.0f, 0.0f, -7.0f)); }},
        {"the camera's holder turns", [&] { holder->GetTransform().SetEulerAngles(Vector3(0.0f, 70.0f, 0.0f)); }},
        {"the sign", [&] { sign->GetTransform().SetLocalPosition(Vector3(3.0f, 1.0f, -2.0f)); }},
        {"the sign's stand moves", [&] { stand->GetTransform().SetPosition(Vector3(-5.0f, 0.0f, 4.0f)); }},
        {"the sign's stand turns", [&] { stand->GetTransform().SetEulerAngles(Vector3(0.0f, -40.0f, 0.0f)); }},
        {"the stand turns again", [&] { stand->GetTransform().SetEulerAngles(Vector3(0.0f, 25.0f, 0.0f)); }},
        {"the stand's base moves", [&] { base->GetTransform().SetPosition(Vector3(-3.0f, 0.0f, -6.0f)); }},
        {"the camera, then the base turns the next frame",
         [&] { camera->GetTransform().SetLocalPosition(Vector3(-6.0f, 8.0f, 4.0f)); },
         [&] { base->GetTransform().SetEulerAngles(Vector3(0.0f, 80.0f, 0.0f)); }},
        {"the camera, then the stand the next frame",
         [&] { camera->GetTransform().SetLocalPosition(Vector3(2.0f, 8.0f, 9.0f)); },
         [&] { stand->GetTransform().SetPosition(Vector3(6.0f, 0.0f, 3.0f)); }},
        {"someone else turns the sign", [&] { sign->GetTransform().SetEulerAngles(Vector3(0.0f, 0.0f, 0.0f)); }},
        {"another camera takes over",
         [&] {
             // The old camera goes off before the new one comes on, so the two are never enabled
             // together and the result does not hang on how a choice between them would be made.
             main->SetEnabled(false);
             second->SetEnabled(true);
         }},
        {"a new pitch and roll", [&] { look->startRotation = Vector3(25.0f, 0.0f, 8.0f); }},
        {"the first camera comes back",
         [&] {
             second->SetEnabled(false);
             main->SetEnabled(true);
         }},
    };
    for (const Case& c : moves) {
        c.apply();
        Frames(1);
        if (c.next) {
            c.next();
            Frames(1);
        }
        // The live camera is asked for again on each pass, since some moves hand over to the other
        // one.
        const Camera* live = Camera::Main(world.GetScene());
        ASSERT_NE(live, nullptr);
        const Vector3 to = live->GetTransform().Position() - sign->GetTransform().Position();
        // The yaw is measured from +z towards +x. atan2 gives -180 to 180, so adding 360 and
        // taking the remainder brings it into 0 to 360: a camera straight along -x gives -90, then
        // 270.
        const float yaw = std::fmod(std::atan2(to.x, to.z) * Math::Rad2Deg + 360.0f, 360.0f);
        const Vector3 euler = sign->GetTransform().EulerAngles();
        // Angles on both sides of the wrap must count as close. With 0.001 against 359.995 the
        // plain difference is 359.994, but the smaller of that and its complement is 0.006, which
        // passes.
        const float off = std::fmod(std::fabs(euler.y - yaw), 360.0f);
        EXPECT_LT(std::min(off, 360.0f - off), 0.01f) << c.move << ": faces " << euler.y << ", camera at " << yaw;
        EXPECT_NEAR(euler.x, look->startRotation.x, 0.01f) << c.move;
        EXPECT_NEAR(euler.z, look->startRotation.z, 0.01f) << c.move;
    }
}

// The turn is worked out from the direction to the camera without angles; it must face the
// way the full look rotation and its Euler angles would, wherever the two stand: in front,
// behind (where the half-angle pair loses its digits if taken the wrong way), exactly
// behind, to either side, steeply above, inside the straight-up cone, under a turned stand.
TEST_F(CueTest, SignFacesAsTheFullLookRotationWouldWhereverTheCameraAndSignStand) {
    GameObject* camera = Make("camera");
    camera->SetTag(Camera::kMainCameraTag);
    camera->AddComponent<Camera>();
    GameObject* stand = Make("stand");
    GameObject* sign = Make("sign", stand);
    auto* look = sign->AddComponent<LookAtCamera>();
    struct Case {
        Vector3 camera;
        Vector3 sign;
        float standYaw; // degrees
        Vector3 startRotation;
    };
    // In the two rows just off behind, x of 0.001 against z of -10 gives a yaw of about 179.994
    // degrees and its mirror about 180.006, so they lie on either side of the exact half turn. The
    // last row makes the direction zero, where there is no heading to take.
    const std::vector<Case> cases = {
        {{0, 8, 10}, {0, 1, 0}, 0, {0, 0, 0}},          // straight ahead
        {{0, 8, -10}, {0, 1, 0}, 0, {0, 0, 0}},         // exactly behind
        {{0.001f, 8, -10}, {0, 1, 0}, 0, {20, 0, 5}},   // a hair off behind, either side
        {{-0.001f, 8, -10}, {0, 1, 0}, 0, {20, 0, 5}},
        {{10, 8, 0}, {0, 1, 0}, 0, {0, 0, 0}},          // a quarter turn each way
        {{-10, 8, 0}, {0, 1, 0}, 0, {0, 0, 0}},
        {{-7, 12, -3}, {2, 1, 4}, 0, {15, 0, -10}},     // behind and to the left
        {{6, 3, -9}, {-1, 0.5f, 2}, 35, {0, 0, 0}},     // under a turned stand
        {{3, 8, 9}, {1, 1, 1}, -120, {30, 0, 12}},
        {{0.2f, 30, 0.1f}, {0, 1, 0}, 0, {10, 0, 0}},   // steep, but outside the straight-up cone
        {{0.0f, 30, 0.0001f}, {0, 1, 0}, 0, {10, 0, 0}}, // inside it
        {{0, -20, 0}, {0, 1, 0}, 0, {0, 0, 0}},         // straight below
        {{4, 1, 4}, {4, 1, 4}, 0, {0, 0, 0}},           // at the sign itself
    };
    for (const Case& c : cases) {
        camera->GetTransform().SetPosition(c.camera);
        stand->GetTransform().SetEulerAngles(Vector3(0.0f, c.standYaw, 0.0f));
        // The world position is set after the stand has turned. The other way round, turning the
        // stand would swing the sign away from c.sign and the direction used for the expected
        // value would be wrong.
        sign->GetTransform().SetPosition(c.sign);
        look->startRotation = c.startRotation;
        Frames(1);
        // The reference comes from LookAtCamera itself, so this test proves that the per-frame
        // turn and the full calculation agree; the worked yaw angles in the tests above pin the
        // direction itself.
        const Quaternion expected = LookAtCamera::FullTurnToward(c.camera - c.sign, c.startRotation);
        // This is the world rotation, so under a turned stand the sign's local rotation has to
        // make up for the stand's yaw.
        const Quaternion actual = sign->GetTransform().Rotation();
        EXPECT_LT(Math::Angle(actual, expected), 0.01f)
            << "camera (" << c.camera.x << ", " << c.camera.y << ", " << c.camera.z << "), sign (" << c.sign.x
            << ", " << c.sign.y << ", " << c.sign.z << "), stand " << c.standYaw;
    }
}

// Three frames pass without a camera but one message is expected, so the component has to remember
// that it has already reported it.
TEST_F(CueTest, SignWithoutAMainCameraSaysSoOnceAndKeepsItsRotation) {
    GameObject* sign = Make("sign");
    sign->GetTransform().SetEulerAngles(Vector3(0.0f, 30.0f, 0.0f));
    sign->AddComponent<LookAtCamera>();
    LogCapture log;
    Frames(3);
    EXPECT_EQ(log.Count("Main camera not found in the scene!"), 1);
    EXPECT_NEAR(sign->GetTransform().EulerAngles().y, 30.0f, 0.01f);
}

// Remote configuration holding only "startWithMusic".
class MusicConfig final : public IRemoteConfig {
public:
    explicit MusicConfig(bool music) : _music(music) {}
    // Neither call does anything or runs its callback, so code that waits for a fetch to finish
    // would wait forever with this configuration.
    void FetchAsync(double, FetchCallback) override {}
    void ActivateAsync(ActivateCallback) override {}
    [[nodiscard]] ConfigInfo Info() const override { return {}; }
    [[nodiscard]] std::int64_t GetLong(std::string_view) const override { return 0; }
    [[nodiscard]] bool GetBool(std::string_view key) const override { return key == "startWithMusic" && _music; }
    [[nodiscard]] std::string GetString(std::string_view) const override { return ""; }
    // The key is reported as present even when its value is false, which lets a caller tell "set
    // to no" from "not set".
    [[nodiscard]] bool HasKey(std::string_view key) const override { return key == "startWithMusic"; }

private:
    bool _music;
};

using MusicTest = CueTest;

// The alias gives this test a suite name of its own while it keeps the CueTest fixture.
TEST_F(MusicTest, MusicPlaysUnlessTheRemoteConfigurationSaysNo) {
    struct Case {
        std::optional<bool> startWithMusic; // none: no configuration service at all
        bool plays;
        const char* logged; // null: nothing logged
    };
    const Case cases[] = {{std::nullopt, true, nullptr}, {true, true, "True"}, {false, false, "False"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged ? c.logged : "no service");
        std::optional<MusicConfig> config;
        if (c.startWithMusic) config.emplace(*c.startWithMusic);
        // The service is handed over as a plain pointer to the local config, which must therefore
        // outlive the frame below.
        world.SetService<IRemoteConfig>(config ? &*config : nullptr);
        // Objects from earlier cases stay in the world, so their managers get this frame as well.
        // The log count of one below therefore also needs each manager to log its setting just
        // once.
        GameObject* o = Make("Sound");
        auto* source = o->AddComponent<SoundSource>();
        source->clip = "music";
        auto* sound = o->AddComponent<SoundManager>();
        sound->audioSource = source;
        LogCapture log;
        // The clip and the source are assigned after AddComponent, so the decision to play has to
        // fall in this first frame.
        Frames(1);
        EXPECT_EQ(source->IsPlaying(), c.plays);
        EXPECT_EQ(sound->canPlay, c.plays);
        if (c.logged) {
            EXPECT_EQ(log.Count(c.logged), 1);
        } else {
            EXPECT_TRUE(log.Lines().empty());
        }
        // The pointer is withdrawn before config goes out of scope, so the world is not left with
        // the address of a destroyed object.
        world.SetService<IRemoteConfig>(nullptr);
    }
}

} // namespace
