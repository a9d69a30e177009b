#include "UiFixture.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>

#include "engine/data/DataLoader.h"
#include "engine/ui/UiComponents.h"

#include "engine/core/Log.h"

namespace {

struct ScaleCase {
    Vector2 screen;
    float match;
    float expected;
};

TEST(CanvasScaleTest, ScaleFollowsTheScreenAgainstTheReferenceResolution) {
    const Vector2 reference(1080.0f, 1920.0f);
    const ScaleCase cases[] = {
        {{1080.0f, 1920.0f}, 0.5f, 1.0f},            // the reference itself
        {{540.0f, 960.0f}, 0.3f, 0.5f},              // same shape, half size: any match
        {{2160.0f, 1920.0f}, 0.0f, 2.0f},            // twice as wide, width followed
        {{2160.0f, 1920.0f}, 1.0f, 1.0f},            // ... height followed
        {{2160.0f, 1920.0f}, 0.5f, std::sqrt(2.0f)}, // ... halfway in log space
        {{2160.0f, 960.0f}, 0.5f, 1.0f},             // wider and shorter cancel out
    };
    for (const ScaleCase& c : cases)
        EXPECT_NEAR(Canvas::ScaleForScreen(c.screen, reference, c.match), c.expected, 1e-5f)
            << c.screen.x << " x " << c.screen.y << " match " << c.match;
}

class CanvasLayoutTest : public UiFixture {};

TEST_F(CanvasLayoutTest, ScreenCanvasMapsCanvasUnitsToPixelsFromTheScreenCentre) {
    Canvas* canvas = MakeCanvas("Hud");
    ui.SetScreenSize(540.0f, 960.0f);
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 0.5f);
    EXPECT_EQ(canvas->Size(), Vector2(1080.0f, 1920.0f));
    const Transform& t = canvas->GetTransform();
    EXPECT_EQ(Vector2(t.Position()), Vector2(270.0f, 480.0f));
    EXPECT_EQ(Vector2(t.LossyScale()), Vector2(0.5f, 0.5f));

    canvas->scaleMode = CanvasScaleMode::ConstantPixelSize;
    canvas->scaleFactor = 2.0f;
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2.0f);
    EXPECT_EQ(canvas->Size(), Vector2(270.0f, 480.0f));
}

struct RectCase {
    const char* what;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    UiRect expected; // pixels on a 540 x 960 screen (half the reference: 0.5 px per unit)
};

TEST_F(CanvasLayoutTest, ScreenRectFollowsAnchorsPivotAndSizeDelta) {
    Canvas* canvas = MakeCanvas("Hud");
    ui.SetScreenSize(540.0f, 960.0f);
    const RectCase cases[] = {
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {20, 40}, {200, 100}, {{10, 20}, {110, 70}}},
        {"centred, pivot in the middle",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {200, 100},
         {{220, 455}, {320, 505}}},
        {"top-right, pivot top-right", {1, 1}, {1, 1}, {1, 1}, {-20, -40}, {200, 100}, {{430, 890}, {530, 940}}},
        {"bottom bar stretched across", {0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {-40, 100}, {{10, 15}, {530, 65}}},
        {"full screen", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {{0, 0}, {540, 960}}},
    };
    for (const RectCase& c : cases) {
        GameObject* object = world.GetScene().CreateGameObject(c.what, &canvas->GetTransform());
        auto* rect = object->AddComponent<RectTransform>();
        rect->anchorMin = c.anchorMin;
        rect->anchorMax = c.anchorMax;
        rect->pivot = c.pivot;
        rect->sizeDelta = c.sizeDelta;
        rect->SetAnchoredPosition(c.anchoredPosition);
        const UiRect r = rect->ScreenRect();
        EXPECT_NEAR(r.min.x, c.expected.min.x, 1e-3f) << c.what;
        EXPECT_NEAR(r.min.y, c.expected.min.y, 1e-3f) << c.what;
        EXPECT_NEAR(r.max.x, c.expected.max.x, 1e-3f) << c.what;
        EXPECT_NEAR(r.max.y, c.expected.max.y, 1e-3f) << c.what;
        EXPECT_NEAR(glm::length(rect->AnchoredPosition() - c.anchoredPosition), 0.0f, 1e-3f) << c.what;
    }
}

TEST_F(CanvasLayoutTest, ChildrenLayOutInsideTheirParentsRectAndItsScale) {
    Canvas* canvas = MakeCanvas("Hud");
    RectTransform* panel = MakeRect("Panel", canvas, {0, 0}, {100, 200}, {400, 300});
    RectTransform* icon = MakeRect("Icon", panel, {1, 1}, {-10, -10}, {50, 50}); // top-right of the panel
    EXPECT_EQ(icon->ScreenRect().min, Vector2(440.0f, 440.0f));
    EXPECT_EQ(icon->ScreenRect().max, Vector2(490.0f, 490.0f));

    panel->GetTransform().SetLocalScale(Vector3(0.5f)); // scales about the panel's pivot (its bottom-left)
    EXPECT_EQ(icon->ScreenRect().min, Vector2(270.0f, 320.0f));
    EXPECT_EQ(icon->ScreenRect().max, Vector2(295.0f, 345.0f));
}

// The joystick places its background by local position (canvas units from the screen
// centre) and its handle by anchored position; both must land where the finger is.
TEST_F(CanvasLayoutTest, LocalPositionIsMeasuredFromTheParentsPivotInCanvasUnits) {
    Canvas* canvas = MakeCanvas("Hud");
    ui.SetScreenSize(540.0f, 960.0f);
    RectTransform* background = MakeRect("Background", canvas, {0.5f, 0.5f}, {0, 0}, {200, 200});
    const Vector2 finger(400.0f, 300.0f);
    const Vector2 screen = ui.ScreenSize();
    const float s = canvas->ScaleFactor();
    background->GetTransform().SetLocalPosition(Vector3((finger - screen * 0.5f) / s, 0.0f));
    EXPECT_EQ(background->ScreenRect().Center(), finger);
    EXPECT_EQ(background->ScreenToLocalPoint(finger + Vector2(25.0f, 0.0f)), Vector2(50.0f, 0.0f));
}

TEST_F(CanvasLayoutTest, ANewScreenSizeKeepsAnchoredPositions) {
    Canvas* canvas = MakeCanvas("Hud");
    RectTransform* topRight = MakeRect("Settings", canvas, {1, 1}, {-20, -20}, {100, 100});
    ui.SetScreenSize(1440.0f, 1920.0f); // a wider screen: the canvas grows wider in canvas units
    EXPECT_EQ(topRight->AnchoredPosition(), Vector2(-20.0f, -20.0f));
    const UiRect r = topRight->ScreenRect();
    EXPECT_NEAR(r.max.x, 1440.0f - 20.0f * canvas->ScaleFactor(), 1e-3f);
    EXPECT_NEAR(r.max.y, 1920.0f - 20.0f * canvas->ScaleFactor(), 1e-3f);
}

TEST_F(CanvasLayoutTest, BadScreenOrCanvasSettingsAreNamedAndReplaced) {
    LogCapture log;
    ui.SetScreenSize(0.0f, 1920.0f);
    EXPECT_TRUE(log.Contains("UiSystem::SetScreenSize(0.000000, 1920.000000): both sides must be above 0 pixels"));
    EXPECT_EQ(ui.ScreenSize(), UiSystem::DefaultScreenSize());

    GameObject* object = world.GetScene().CreateGameObject("Broken");
    object->SetActive(false);
    auto* canvas = object->AddComponent<Canvas>();
    canvas->referenceResolution = Vector2(0.0f);
    object->SetActive(true);
    EXPECT_TRUE(
        log.Contains("Canvas on 'Broken': referenceResolution must be above 0 on both axes; using scaleFactor 1"));
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1.0f);
}

} // namespace

namespace {

// A panel hanging from the top edge (pivot at its top) with a text box stretched over
// it, as the mission panel is written in the level file: the box must cover the panel,
// not sit around the panel's pivot.
TEST_F(UiFixture, AStretchedChildWithoutAPlacementFillsItsParent) {
    Canvas* canvas = MakeCanvas("hud");
    nlohmann::json scene = R"({"objects": [{"id": "panel", "components": [
        {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0.5, 1],
         "anchoredPosition": [300, -200], "sizeDelta": [460, 110]}],
        "children": [{"id": "text", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-30, 0]}]}]}]})"_json;
    ComponentRegistry registry;
    RegisterUiComponents(registry);
    DataLoader loader(registry, std::filesystem::temp_directory_path());
    auto* holder = world.GetScene().CreateGameObject("holder", &canvas->GetTransform());
    // Build the panel under the canvas the way a template lands under its parent.
    auto tpl = std::make_shared<Template>(loader, "panel.json", scene["objects"][0]);
    GameObject* panel = tpl->Instantiate(world.GetScene(), &holder->GetTransform());
    ASSERT_NE(panel, nullptr);
    const UiRect outer = panel->GetComponent<RectTransform>()->ScreenRect();
    const UiRect inner = panel->GetTransform().GetChild(0)->GetGameObject().GetComponent<RectTransform>()->ScreenRect();
    EXPECT_NEAR(inner.Center().y, outer.Center().y, 0.01f);
    EXPECT_NEAR(inner.Size().y, outer.Size().y, 0.01f);
    EXPECT_NEAR(inner.Size().x, outer.Size().x - 30.0f, 0.01f);
}

} // namespace

namespace {
// Whether a canvas is the outermost one follows the tree as it changes: moved under
// another canvas, given a canvas above it, moved out again, the canvas above destroyed.
TEST_F(CanvasLayoutTest, WhetherACanvasIsARootFollowsTheTree) {
    Canvas* outer = MakeCanvas("Outer");
    Canvas* inner = MakeCanvas("Inner");
    GameObject* holder = world.GetScene().CreateGameObject("Holder");
    EXPECT_TRUE(inner->IsRootCanvas());
    inner->GetTransform().SetParent(&outer->GetTransform(), false);
    EXPECT_FALSE(inner->IsRootCanvas());
    inner->GetTransform().SetParent(&holder->GetTransform(), false);
    EXPECT_TRUE(inner->IsRootCanvas());
    Canvas* above = holder->AddComponent<Canvas>();
    EXPECT_FALSE(inner->IsRootCanvas());
    EXPECT_TRUE(above->IsRootCanvas());
    world.GetScene().Destroy(above);
    world.Tick(1.0f / 60.0f);
    EXPECT_TRUE(inner->IsRootCanvas());
    EXPECT_TRUE(outer->IsRootCanvas());
}
} // namespace

namespace {
// The screen canvas is placed again whenever what its placement rests on changes, and
// only then: the screen, its scale settings, a parent that moves or scales, a hand that
// moved the canvas itself. In between, placing it again writes nothing.
TEST_F(CanvasLayoutTest, PlacingFollowsTheScreenTheScaleAndTheParentAndWritesNothingOtherwise) {
    GameObject* holder = world.GetScene().CreateGameObject("Holder");
    Canvas* canvas = MakeCanvas("Hud");
    canvas->GetTransform().SetParent(&holder->GetTransform(), false);
    RectTransform* corner = MakeRect("Corner", canvas, {1, 1}, {-20, -20}, {100, 100});
    struct Step {
        const char* what;
        std::function<void()> apply;
    };
    const Step steps[] = {
        {"as made", [] {}},
        {"the screen at 540 x 960", [&] { ui.SetScreenSize(540.0f, 960.0f); }},
        {"the reference resolution halved", [&] { canvas->referenceResolution = {540.0f, 960.0f}; }},
        {"a constant two pixels per unit",
         [&] {
             canvas->scaleMode = CanvasScaleMode::ConstantPixelSize;
             canvas->scaleFactor = 2.0f;
         }},
        {"the holder moved", [&] { holder->GetTransform().SetLocalPosition({300.0f, -40.0f, 5.0f}); }},
        {"the holder scaled", [&] { holder->GetTransform().SetLocalScale({2.0f, 4.0f, 1.0f}); }},
        {"the holder moved again right after a placing, nobody reading the canvas in between",
         [&] {
             holder->GetTransform().SetLocalPosition({-100.0f, 60.0f, 0.0f});
             ui.PlaceCanvases();
             holder->GetTransform().SetLocalPosition({50.0f, 90.0f, 0.0f});
         }},
        {"the canvas moved by hand", [&] { canvas->GetTransform().SetLocalPosition({7.0f, 7.0f, 0.0f}); }},
        {"the canvas scaled by hand", [&] { canvas->GetTransform().SetLocalScale({3.0f, 3.0f, 3.0f}); }},
        {"a wide screen", [&] { ui.SetScreenSize(1920.0f, 1080.0f); }},
    };
    for (const Step& step : steps) {
        step.apply();
        ui.PlaceCanvases();
        const Vector2 screen = ui.ScreenSize();
        const float s = canvas->ScaleFactor();
        const Transform& t = canvas->GetTransform();
        EXPECT_NEAR(t.Position().x, screen.x * 0.5f, 1e-3f) << step.what;
        EXPECT_NEAR(t.Position().y, screen.y * 0.5f, 1e-3f) << step.what;
        EXPECT_NEAR(t.LossyScale().x, s, 1e-5f) << step.what;
        EXPECT_NEAR(t.LossyScale().y, s, 1e-5f) << step.what;
        // Under the canvas, one canvas unit is s pixels from the screen's centre.
        const Vector2 unit = Vector2(corner->GetTransform().TransformPoint(Vector3(1.0f, 0.0f, 0.0f)) -
                                     corner->GetTransform().TransformPoint(Vector3(0.0f)));
        EXPECT_NEAR(unit.x, s, 1e-4f) << step.what;
        const std::uint64_t placed = t.ChangeCount();
        ui.PlaceCanvases();
        world.Tick(1.0f / 60.0f);
        EXPECT_EQ(t.ChangeCount(), placed) << step.what << ": placing an unchanged canvas again moves nothing";
    }
}

// The frame's placing passes over a switched-off canvas (a pooled icon waits so); one that
// comes on in the middle of a frame is drawn in that frame, so it is placed as it comes on.
TEST_F(CanvasLayoutTest, ACanvasSwitchedOffMeanwhileIsPlacedForTheScreenAsItComesOn) {
    GameObject* holder = world.GetScene().CreateGameObject("Holder");
    Canvas* canvas = MakeCanvas("Icon");
    canvas->GetTransform().SetParent(&holder->GetTransform(), false);
    world.Tick(1.0f / 60.0f);
    holder->SetActive(false);
    ui.SetScreenSize(540.0f, 960.0f);
    holder->GetTransform().SetLocalPosition({300.0f, -40.0f, 0.0f});
    holder->GetTransform().SetLocalScale({2.0f, 2.0f, 1.0f});
    world.Tick(1.0f / 60.0f);
    holder->SetActive(true); // no placing step between this and the frame's drawing
    const Transform& t = canvas->GetTransform();
    EXPECT_NEAR(t.Position().x, 270.0f, 1e-3f);
    EXPECT_NEAR(t.Position().y, 480.0f, 1e-3f);
    EXPECT_NEAR(t.LossyScale().x, canvas->ScaleFactor(), 1e-5f);
}
} // namespace
