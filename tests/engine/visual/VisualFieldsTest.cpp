/*
 * Loads small JSON scenes through the DataLoader and checks what arrives in Visual, Label and
 * Camera components. Each test hands one component's JSON to Load, which wraps it in a one-object
 * scene and returns an error line or an empty string. On success the test reads the fields back
 * from the object named "Thing"; on failure it searches the line for the field and the fault. A
 * test that loads more than once resets the scene in between, so that Thing() finds the newest
 * object.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/DataLoader.h"
#include "engine/visual/Camera.h"
#include "engine/visual/Label.h"
#include "engine/visual/Visual.h"
#include "engine/visual/VisualRegistration.h"

namespace {

class VisualFieldsTest : public ::testing::Test {
protected:
    // The component types must be registered before the first Load, since the loader looks up
    // "Visual", "Label" and "Camera" through this registry.
    void SetUp() override { RegisterVisualComponents(registry); }

    // Loads one object carrying `component`; returns the error line, empty when it loaded.
    std::string Load(const nlohmann::json& component) {
        nlohmann::json document = {{"objects", {{{"id", "thing"}, {"name", "Thing"}, {"components", {component}}}}}};
        // Has to exist before the load starts, or the error line would be missed.
        LogCapture log;
        const bool loaded = loader.LoadSceneFromJson(world.GetScene(), document, "visual.json");
        if (loaded) return {};
        // A load that fails without logging must not return an empty string, because callers take
        // that as success.
        return log.Lines().empty() ? "(no message)" : log.Lines().back();
    }
    GameObject* Thing() { return world.GetScene().Find("Thing"); }

    // Declared before loader, whose initializer uses it; members are built in declaration order.
    ComponentRegistry registry;
    DataLoader loader{registry, "."};
    World world;
};

TEST_F(VisualFieldsTest, ReadsEveryFieldOfAVisual) {
    // ASSERT rather than EXPECT: after a failed load Thing() may be null, and the lines below
    // dereference it.
    ASSERT_EQ(Load({{"type", "Visual"},
                    {"shape", "Bed"},
                    {"size", {2, 0.6, 1}},
                    {"color", "#FF8000"},
                    {"offset", {0, 0.1, 0}},
                    {"castShadow", false}}),
              "");
    const Visual* visual = Thing()->GetComponent<Visual>();
    ASSERT_NE(visual, nullptr);
    EXPECT_EQ(visual->shape, VisualShape::Bed);
    EXPECT_TRUE(visual->IsComposite());
    EXPECT_EQ(visual->size, Vector3(2, 0.6f, 1));
    EXPECT_FLOAT_EQ(visual->color.r, 1.0f);
    // Hex 80 is 128, so the channel becomes 128 / 255, about 0.502.
    EXPECT_NEAR(visual->color.g, 128.0f / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(visual->color.b, 0.0f);
    EXPECT_EQ(visual->offset, Vector3(0, 0.1f, 0));
    EXPECT_FALSE(visual->castShadow);
}

TEST_F(VisualFieldsTest, ReadsLabelAndCamera) {
    ASSERT_EQ(
        Load({{"type", "Label"}, {"text", "Reception"}, {"size", 0.8}, {"color", {0, 0, 1}}, {"billboard", false}}),
        "");
    const Label* label = Thing()->GetComponent<Label>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "Reception");
    EXPECT_FLOAT_EQ(label->size, 0.8f);
    // Three channels were written; alpha is filled in as 1.
    EXPECT_EQ(label->color, (Color{0, 0, 1, 1}));
    EXPECT_FALSE(label->billboard);

    // Both loads name their object "Thing", so the first scene has to go before the camera is
    // looked up. The label pointer belongs to that scene and is not used again.
    world.ResetScene();
    ASSERT_EQ(Load({{"type", "Camera"}, {"fieldOfView", 40}, {"nearClipPlane", 0.5}, {"farClipPlane", 90}}), "");
    const Camera* camera = Thing()->GetComponent<Camera>();
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 40.0f);
    EXPECT_FLOAT_EQ(camera->nearClipPlane, 0.5f);
    EXPECT_FLOAT_EQ(camera->farClipPlane, 90.0f);
}

TEST_F(VisualFieldsTest, ColoursInEveryWrittenForm) {
    struct Case {
        nlohmann::json written;
        Color expected;
    };
    // Hex digits may be of either case, and a fourth pair or number sets alpha. Hex pairs are
    // divided by 255, while listed numbers are taken as they are.
    const Case cases[] = {
        {"#000000", {0, 0, 0, 1}},
        {"#ffFFff", {1, 1, 1, 1}},
        {"#00FF0080", {0, 1, 0, 128.0f / 255.0f}},
        {{0.25, 0.5, 0.75}, {0.25f, 0.5f, 0.75f, 1}},
        {{1, 0, 0, 0.5}, {1, 0, 0, 0.5f}},
    };
    for (const Case& c : cases) {
        world.ResetScene();
        ASSERT_EQ(Load({{"type", "Visual"}, {"color", c.written}}), "") << c.written.dump();
        const Color got = Thing()->GetComponent<Visual>()->color;
        EXPECT_NEAR(got.r, c.expected.r, 1e-6f) << c.written.dump();
        EXPECT_NEAR(got.g, c.expected.g, 1e-6f) << c.written.dump();
        EXPECT_NEAR(got.b, c.expected.b, 1e-6f) << c.written.dump();
        EXPECT_NEAR(got.a, c.expected.a, 1e-6f) << c.written.dump();
    }
}

// Each bad value must stop the load with a message that names the field and the fault.
TEST_F(VisualFieldsTest, BadValuesAreNamed) {
    struct Case {
        nlohmann::json component;
        std::vector<std::string> fragments;
    };
    // Several cases sit just past a limit: five hex digits, two channels, a size of 0, a field of
    // view of 180 where 179 is the last accepted. The 255 is refused because listed channels are
    // not on the hex scale.
    const Case cases[] = {
        {{{"type", "Visual"}, {"color", "red"}}, {"'color'", "\"red\" is not a colour"}},
        {{{"type", "Visual"}, {"color", "#12345"}}, {"'color'", "#RRGGBB"}},
        {{{"type", "Visual"}, {"color", "#12G456"}}, {"'color'", "'G' is not a hex digit"}},
        {{{"type", "Visual"}, {"color", {1, 0}}}, {"'color'", "[r, g, b(, a)]"}},
        {{{"type", "Visual"}, {"color", {255, 0, 0}}}, {"'color'", "channel 0 is 255"}},
        {{{"type", "Visual"}, {"color", {1, "x", 0}}}, {"'color'", "expected a number"}},
        {{{"type", "Visual"}, {"shape", "Sofa"}}, {"'shape'", "unknown value \"Sofa\""}},
        {{{"type", "Visual"}, {"size", {1, 0, 1}}}, {"'size'", "above 0"}},
        {{{"type", "Visual"}, {"colour", "#FFFFFF"}}, {"'colour'", "no such field"}},
        {{{"type", "Label"}, {"size", -1}}, {"'size'", "above 0 metres"}},
        {{{"type", "Camera"}, {"fieldOfView", 180}}, {"'fieldOfView'", "1..179"}},
    };
    for (const Case& c : cases) {
        world.ResetScene();
        const std::string error = Load(c.component);
        ASSERT_FALSE(error.empty()) << c.component.dump();
        // Each fragment must appear somewhere in the line, in any order, so the rest of the
        // wording can change without breaking the test.
        for (const std::string& fragment : c.fragments)
            EXPECT_NE(error.find(fragment), std::string::npos) << error << "\n  expected: " << fragment;
        // The file name given to LoadSceneFromJson must be in the message too, so the faulty file
        // can be found.
        EXPECT_NE(error.find("visual.json"), std::string::npos) << error;
    }
}

} // namespace
