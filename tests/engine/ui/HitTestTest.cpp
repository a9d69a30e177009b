#include "UiFixture.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/data/DataLoader.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"

namespace {

// The running screen: a full-screen decorative frame that lets fingers through, a start
// button with a label on it, and a popup canvas sorted above it that covers the right half.
class HitTestTest : public UiFixture {
protected:
    Canvas* hud = nullptr;
    Canvas* popup = nullptr;
    Button* start = nullptr;
    Button* close = nullptr;
    GameObject* icon = nullptr;
    Image* popupPanel = nullptr;

    void SetUp() override {
        hud = MakeCanvas("Hud");
        RectTransform* frame = MakeRect("Frame", hud, {0, 0}, {0, 0}, {1080, 1920});
        frame->GetGameObject().AddComponent<Image>()->raycastTarget = false;
        start = MakeButton("Start", frame, {100, 100}, {300, 150});
        MakeRect("Label", start, {0, 0}, {0, 0}, {300, 150})->GetGameObject().AddComponent<Text>()->text = "Start";
        icon = &MakeRect("Icon", start, {0.5f, 0.5f}, {0, 0}, {200, 80})->GetGameObject();
        icon->AddComponent<Image>(); // drawn over the button, so it catches the finger first

        popup = MakeCanvas("Popup", 10);
        RectTransform* panel = MakeRect("Panel", popup, {0, 0}, {540, 0}, {540, 1920});
        popupPanel = panel->GetGameObject().AddComponent<Image>();
        close = MakeButton("Close", panel, {40, 1700}, {200, 100});
    }
};

TEST_F(HitTestTest, ElementsUnderAPointComeTopmostFirst) {
    const std::vector<UiHit> onStart = ui.RaycastAll({250, 175});
    ASSERT_EQ(onStart.size(), 2u);
    EXPECT_EQ(onStart[0].gameObject, icon);
    EXPECT_EQ(onStart[1].gameObject, &start->GetGameObject());
    EXPECT_EQ(onStart[0].canvas, hud);

    const std::vector<UiHit> onLabel = ui.RaycastAll({110, 110}); // the label never catches fingers
    ASSERT_EQ(onLabel.size(), 1u);
    EXPECT_EQ(onLabel[0].gameObject, &start->GetGameObject());

    const std::vector<UiHit> onClose = ui.RaycastAll({650, 1750});
    ASSERT_EQ(onClose.size(), 2u);
    EXPECT_EQ(onClose[0].gameObject, &close->GetGameObject());
    EXPECT_EQ(onClose[1].gameObject, &popupPanel->GetGameObject());
}

TEST_F(HitTestTest, OverUiOnlyWhereSomethingCatchesFingers) {
    struct Case {
        const char* where;
        Vector2 point;
        bool over;
    };
    const Case cases[] = {
        {"on the start button", {150, 120}, true},
        {"on the frame only (not a raycast target)", {300, 1000}, false},
        {"on the popup panel", {800, 400}, true},
        {"just past the start button's right edge", {400, 120}, false},
        {"on the start button's left edge", {100, 120}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(ui.IsPointerOverUI(c.point), c.over) << c.where;
}

TEST_F(HitTestTest, HiddenDisabledWorldSpaceAndNonBlockingElementsAreSkipped) {
    const Vector2 onPopup(800, 400);
    popup->GetGameObject().SetActive(false);
    EXPECT_FALSE(ui.IsPointerOverUI(onPopup));
    popup->GetGameObject().SetActive(true);

    popup->renderMode = RenderMode::WorldSpace;
    EXPECT_FALSE(ui.IsPointerOverUI(onPopup));
    popup->renderMode = RenderMode::ScreenSpace;

    auto* group = popupPanel->GetGameObject().AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    EXPECT_FALSE(ui.IsPointerOverUI(onPopup));
    group->blocksRaycasts = true;

    popupPanel->raycastTarget = false;
    EXPECT_FALSE(ui.IsPointerOverUI(onPopup));

    start->GetGameObject().GetTransform().SetLocalScale(Vector3(0.0f)); // shrunk away by a tween
    EXPECT_FALSE(ui.IsPointerOverUI({150, 120}));
}

TEST_F(HitTestTest, ClickRunsDesignerBindingsThenCodeListenersOfTheTopmostButton) {
    GameObject* manager = world.GetScene().CreateGameObject("CanvasManager");
    auto* journal = manager->AddComponent<CallJournal>();
    start->onClick.push_back({manager, "StartLevel", ""});
    start->onClick.push_back({manager, "OpenCanvas", "Running"});
    (void)start->AddListener([&] { journal->calls.emplace_back("listener"); });

    EXPECT_EQ(ui.Click({250, 175}), start) << "the icon on the button passes the click to the button";
    EXPECT_EQ(journal->calls, (std::vector<std::string>{"StartLevel()", "OpenCanvas(Running)", "listener"}));

    EXPECT_EQ(ui.Click({300, 1000}), nullptr);
    EXPECT_EQ(ui.Click({800, 400}), nullptr) << "the popup panel is no button and blocks the hud below";
    EXPECT_EQ(start->ClickCount(), 1);
}

TEST_F(HitTestTest, NonInteractableButtonsBlockWithoutClicking) {
    start->interactable = false;
    EXPECT_TRUE(ui.IsPointerOverUI({150, 120}));
    EXPECT_EQ(ui.Click({150, 120}), nullptr);
    start->interactable = true;

    popup->GetGameObject().AddComponent<CanvasGroup>()->interactable = false;
    EXPECT_EQ(ui.Click({650, 1750}), nullptr);
    EXPECT_EQ(close->ClickCount(), 0);
}

TEST_F(HitTestTest, BindingToAMissingMethodIsLoggedWithTheButton) {
    GameObject* manager = world.GetScene().CreateGameObject("CanvasManager");
    manager->AddComponent<CallJournal>();
    start->onClick.push_back({manager, "StartLevle", ""});
    LogCapture log;
    start->Click();
    EXPECT_TRUE(log.Contains("Button 'Start': no component on 'CanvasManager' has a method 'StartLevle'"));
}

// The hit test worked out from scratch on every call, the plain way: each active root
// screen-space canvas topmost first, its active subtree walked in draw order. The
// system keeps its targets between scene tree changes; its answers must stay these.
std::vector<UiHit> HitsFromScratch(World& world, const Vector2& point) {
    UiSystem& ui = *world.GetSystem<UiSystem>();
    ui.PlaceCanvases();
    std::vector<Canvas*> canvases;
    for (Canvas* canvas : world.GetScene().FindObjectsOfType<Canvas>())
        if (canvas->Enabled() && canvas->IsScreenSpace() && canvas->IsRootCanvas()) canvases.push_back(canvas);
    std::reverse(canvases.begin(), canvases.end());
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder > b->sortingOrder; });
    auto refuses = [](GameObject& object, const Canvas& canvas) {
        for (Transform* t = &object.GetTransform(); t; t = t->Parent()) {
            for (CanvasGroup* group : t->GetGameObject().GetComponents<CanvasGroup>())
                if (group->Enabled() && !group->blocksRaycasts) return true;
            if (&t->GetGameObject() == &canvas.GetGameObject()) break;
        }
        return false;
    };
    std::vector<UiHit> hits;
    for (Canvas* canvas : canvases) {
        std::vector<GameObject*> drawn;
        canvas->GetGameObject().VisitSubtree(false, [&](GameObject& object) {
            bool catches = false;
            for (Image* image : object.GetComponents<Image>())
                catches = catches || (image->Enabled() && image->raycastTarget);
            for (Button* button : object.GetComponents<Button>()) catches = catches || button->Enabled();
            const auto* rect = object.GetComponent<RectTransform>();
            if (rect && catches && rect->ContainsScreenPoint(point) && !refuses(object, *canvas))
                drawn.push_back(&object);
            return true;
        });
        std::reverse(drawn.begin(), drawn.end()); // the last drawn is on top
        for (GameObject* object : drawn) hits.push_back({object, canvas});
    }
    return hits;
}

TEST_F(HitTestTest, KeptTargetsGiveTheSameHitsAsAWalkFromScratchAcrossTreeChanges) {
    GameObject* startObject = &start->GetGameObject();
    GameObject* closeObject = &close->GetGameObject();
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"as built", [] {}},
        {"a button added over the frame",
         [&] {
             MakeButton("Extra", hud, {600, 300}, {300, 300});
         }},
        {"the start button moved under the popup's panel",
         [&] { startObject->GetTransform().SetParent(&popupPanel->GetTransform(), false); }},
        {"it moves back to the hud", [&] { startObject->GetTransform().SetParent(&hud->GetTransform(), false); }},
        {"the popup sorted below the hud", [&] { popup->sortingOrder = -1; }},
        {"an image added to the frame's label", [&] { world.GetScene().Find("Label")->AddComponent<Image>(); }},
        {"the close button's object switched off", [&] { closeObject->SetActive(false); }},
        {"and on again", [&] { closeObject->SetActive(true); }},
        {"a canvas nested inside the popup, holding a button",
         [&] {
             GameObject* inner = world.GetScene().CreateGameObject("Inner", &popupPanel->GetTransform());
             inner->AddComponent<Canvas>()->sortingOrder = 50; // only a root canvas sorts
             inner->AddComponent<RectTransform>();
             MakeButton("InnerButton", inner->GetComponent<Canvas>(), {100, 100}, {900, 200});
         }},
        {"the popup's panel blocks no fingers",
         [&] { popupPanel->GetGameObject().AddComponent<CanvasGroup>()->blocksRaycasts = false; }},
        {"the icon destroyed", [&] { world.GetScene().Destroy(icon); }},
        {"a third canvas at the hud's order, made later",
         [&] {
             Canvas* later = MakeCanvas("Later", 0);
             MakeButton("LaterButton", later, {0, 0}, {1080, 400});
         }},
        {"a world-space canvas made with a button on it",
         [&] {
             Canvas* board = MakeCanvas("Board", 20);
             MakeButton("BoardButton", board, {0, 1500}, {1080, 300}); // laid out on the screen first
             board->renderMode = RenderMode::WorldSpace;
         }},
        {"the board turned screen space (no change to the tree)",
         [&] { world.GetScene().Find("Board")->GetComponent<Canvas>()->renderMode = RenderMode::ScreenSpace; }},
        {"the board's canvas put under a plain holder",
         [&] {
             GameObject* holder = world.GetScene().CreateGameObject("Holder");
             world.GetScene().Find("Board")->GetTransform().SetParent(&holder->GetTransform(), false);
         }},
        {"the holder destroyed, the board with it", [&] { world.GetScene().Destroy(world.GetScene().Find("Holder")); }},
        {"the hud's canvas disabled", [&] { hud->SetEnabled(false); }},
        {"the screen turned wide", [&] { ui.SetScreenSize(1920, 1080); }},
    };
    std::vector<Vector2> points;
    for (float x = 25; x < 1920; x += 75)
        for (float y = 25; y < 1920; y += 75) points.emplace_back(x, y);
    for (const Change& change : changes) {
        change.apply();
        world.Tick(1.0f / 60.0f); // deferred destruction lands
        int hitPoints = 0;
        for (const Vector2& point : points) {
            const std::vector<UiHit> expected = HitsFromScratch(world, point);
            const std::vector<UiHit>& hits = ui.RaycastAll(point);
            ASSERT_EQ(hits.size(), expected.size()) << change.what << " at " << point.x << ", " << point.y;
            for (size_t i = 0; i < hits.size(); ++i) {
                EXPECT_EQ(hits[i].gameObject, expected[i].gameObject) << change.what << " hit " << i;
                EXPECT_EQ(hits[i].canvas, expected[i].canvas) << change.what << " hit " << i;
            }
            EXPECT_EQ(ui.IsPointerOverUI(point), !expected.empty()) << change.what;
            if (!expected.empty()) ++hitPoints;
        }
        EXPECT_GT(hitPoints, 0) << change.what << ": the table should keep something to hit";
    }
}

TEST(ImageFillTest, FillAmountIsClampedAndNotANumberShowsEmpty) {
    World world{1};
    auto* image = world.GetScene().CreateGameObject("StarBar")->AddComponent<Image>();
    const std::pair<float, float> cases[] = {{0.25f, 0.25f},
                                             {1.1f, 1.0f},
                                             {-0.5f, 0.0f},
                                             {33.0f / 30.0f, 1.0f},
                                             {std::numeric_limits<float>::infinity(), 1.0f}};
    for (const auto& [given, shown] : cases) {
        image->SetFillAmount(given);
        EXPECT_FLOAT_EQ(image->FillAmount(), shown) << given;
    }
    LogCapture log;
    image->SetFillAmount(std::numeric_limits<float>::quiet_NaN()); // a star goal of 0 over 0 stars
    EXPECT_FLOAT_EQ(image->FillAmount(), 0.0f);
    EXPECT_TRUE(log.Contains("Image on 'StarBar': fill amount is not a number; showing it empty"));
}

class UiFileTest : public UiFixture {
protected:
    ComponentRegistry registry;
    std::unique_ptr<DataLoader> loader;
    void SetUp() override {
        RegisterUiComponents(registry);
        registry.Register<CallJournal>("CallJournal");
        loader = std::make_unique<DataLoader>(registry, ".");
    }
    bool Load(const char* text) {
        return loader->LoadSceneFromJson(world.GetScene(), nlohmann::json::parse(text), "hud.json");
    }
};

TEST_F(UiFileTest, AButtonFromAFileClicksItsBoundMethod) {
    ASSERT_TRUE(Load(R"({"objects": [
        {"id": "manager", "name": "CanvasManager", "components": [{"type": "CallJournal"}]},
        {"id": "hud", "name": "Hud", "components": [{"type": "Canvas", "sortingOrder": 2}, {"type": "RectTransform"}],
         "children": [{"id": "start", "name": "Start", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
             "anchoredPosition": [100, 100], "sizeDelta": [300, 150]},
            {"type": "Image", "color": "#FF8800", "fillAmount": 0.5, "fillMethod": "Horizontal"},
            {"type": "Button", "onClick": [{"target": "manager", "method": "StartLevel"}]}]}]}
    ]})"));
    GameObject* startObject = world.GetScene().Find("Start");
    auto* image = startObject->GetComponent<Image>();
    EXPECT_FLOAT_EQ(image->FillAmount(), 0.5f);
    EXPECT_EQ(image->fillMethod, FillMethod::Horizontal);
    EXPECT_NEAR(image->color.g, 136.0f / 255.0f, 1e-6f);
    EXPECT_EQ(ui.Click({150, 120}), startObject->GetComponent<Button>());
    EXPECT_EQ(world.GetScene().Find("CanvasManager")->GetComponent<CallJournal>()->calls,
              (std::vector<std::string>{"StartLevel()"}));
}

TEST_F(UiFileTest, OutOfRangeFillAndBadColoursStopTheFileWithTheirField) {
    LogCapture log;
    EXPECT_FALSE(
        Load(R"({"objects": [{"id": "bar", "name": "Bar", "components": [{"type": "Image", "fillAmount": 1.5}]}]})"));
    EXPECT_TRUE(log.Contains("field 'fillAmount': fill amount runs 0..1, found 1.5"));
    EXPECT_FALSE(
        Load(R"({"objects": [{"id": "bar", "name": "Bar", "components": [{"type": "Image", "color": "#12345"}]}]})"));
    EXPECT_TRUE(log.Contains("field 'color': \"#12345\" is not a colour"));
}

} // namespace
