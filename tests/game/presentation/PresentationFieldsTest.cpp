/*
 * Loads small scenes written as JSON and checks that the presentation components get the right
 * numbers, enum values and references, and that a wrong value is reported by name. SetUp fills the
 * registry with the component types, Load runs the loader and turns its outcome into a string, and
 * the tests then look at the world or at that string. An empty string means success.
 */
#include <gtest/gtest.h>

#include "engine/audio/SoundSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/DataLoader.h"
#include "engine/visual/VisualRegistration.h"
#include "game/presentation/CameraManager.h"
#include "game/presentation/PresentationComponents.h"
#include "game/presentation/SoundManager.h"
#include "game/presentation/TutorialPoint.h"

namespace {

// The presentation components as a scene file names them.
class PresentationFieldsTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterVisualComponents(registry);
        RegisterPresentationComponents(registry);
    }
    // Loads the objects; returns the error line, empty when the file loaded.
    std::string Load(const nlohmann::json& objects) {
        // Capturing starts before the load so that its error lines are caught. A failure that logs
        // nothing returns "(no message)", because an empty string would read as success.
        LogCapture log;
        if (loader.LoadSceneFromJson(world.GetScene(), {{"objects", objects}}, "presentation.json")) return {};
        return log.Lines().empty() ? "(no message)" : log.Lines().back();
    }

    ComponentRegistry registry;
    // The loader is built while the registry is still empty and yet knows the types SetUp adds
    // later, so it must refer to this registry and not copy it. The registry is declared first
    // because members are constructed in that order.
    DataLoader loader{registry, "."};
    World world;
};

TEST_F(PresentationFieldsTest, ReadsTheRigCamerasTutorialAndSound) {
    // In this brace syntax a list made up entirely of pairs that start with a string becomes a
    // JSON object, and other lists become arrays, so the extra braces around each component
    // matter. "arrow" is named by the tutorial point before the child with that id appears, so
    // references may point forward.
    const nlohmann::json objects = {
        {{"id", "rig"},
         {"name", "Rig"},
         {"components", {{{"type", "CamFollowObject"}, {"smoothSpeed", 3}, {"updateType", "LateUpdate"}}}},
         {"children",
          {{{"id", "wait"}, {"name", "Wait"}, {"components", {{{"type", "Camera"}, {"fieldOfView", 45}}}}},
           {{"id", "run"}, {"name", "Run"}, {"components", {{{"type", "Camera"}}}}}}}},
        {{"id", "cams"},
         {"name", "Cameras"},
         {"components",
          {{{"type", "CameraManager"},
            {"mainCamera", "wait"},
            {"waitingCamera", "wait"},
            {"runningCamera", "run"},
            {"lerpTime", 0.5}}}}},
        {{"id", "point"},
         {"name", "Point"},
         {"components",
          {{{"type", "TutorialPoint"},
            {"waitRunningState", false},
            {"waitTimeOnReached", 2},
            {"tutorialArrows", {"arrow"}}}}},
         {"children", {{{"id", "arrow"}, {"name", "Arrow"}}}}},
        {{"id", "sound"},
         {"name", "Sound"},
         {"components",
          {{{"type", "SoundSource"}, {"clip", "theme"}, {"loop", true}},
           {{"type", "SoundManager"}, {"audioSource", "sound"}}}}},
    };
    ASSERT_EQ(Load(objects), "");
    Scene& scene = world.GetScene();
    const auto* rig = scene.Find("Rig")->GetComponent<CamFollowObject>();
    EXPECT_FLOAT_EQ(rig->smoothSpeed, 3.0f);
    EXPECT_EQ(rig->updateType, UpdateType::LateUpdate);
    const auto* manager = scene.Find("Cameras")->GetComponent<CameraManager>();
    // The file gives the id of an object, and the field receives the Camera component on it.
    EXPECT_EQ(manager->waitingCamera, scene.Find("Wait")->GetComponent<Camera>());
    // The running camera is off (only the camera in use is live), so Find cannot see it.
    GameObject& run = scene.Find("Rig")->GetTransform().GetChild(1)->GetGameObject();
    // Child 1 is Run, the second entry in the rig's children.
    EXPECT_EQ(manager->runningCamera, run.GetComponent<Camera>());
    EXPECT_FALSE(run.ActiveSelf());
    // The file leaves this camera out, and the field stays null without an error.
    EXPECT_EQ(manager->focusRoomCamera, nullptr);
    EXPECT_FLOAT_EQ(manager->lerpTime, 0.5f);
    const auto* point = scene.Find("Point")->GetComponent<TutorialPoint>();
    EXPECT_FALSE(point->waitRunningState);
    // This is an ASSERT because the next line reads element 0.
    ASSERT_EQ(point->tutorialArrows.size(), 1u);
    EXPECT_EQ(point->tutorialArrows[0], scene.Find("Arrow"));
    const auto* sound = scene.Find("Sound")->GetComponent<SoundManager>();
    EXPECT_EQ(sound->audioSource, scene.Find("Sound")->GetComponent<SoundSource>());
}

TEST_F(PresentationFieldsTest, AWrongValueNamesTheField) {
    struct Case {
        nlohmann::json component;
        const char* names; // part of the error line
    };
    // Each row breaks one rule: a number below its minimum, an unknown enum name and a number
    // above its maximum.
    const Case cases[] = {
        {{{"type", "CameraManager"}, {"lerpTime", -1}}, "lerpTime must be 0 or more seconds"},
        {{{"type", "CamFollowObject"}, {"updateType", "EveryFrame"}}, "unknown value \"EveryFrame\""},
        {{{"type", "SoundSource"}, {"volume", 2}}, "volume must lie between 0 and 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names);
        // The scene is emptied first, so an object from the case before cannot clash with the same
        // id.
        world.ResetScene();
        const std::string error = Load({{{"id", "thing"}, {"name", "Thing"}, {"components", {c.component}}}});
        // The text is searched for inside the line, so the rest of the message may change freely.
        EXPECT_NE(error.find(c.names), std::string::npos) << error;
    }
}

} // namespace
