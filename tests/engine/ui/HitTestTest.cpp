/*
 * Checks which UI elements catch a finger at a screen point, how a click reaches a button, and how
 * images and buttons read from JSON behave. The fixture builds two overlapping canvases, and small
 * tests probe them at hand-picked points whose answers follow from the layout. The long test
 * compares RaycastAll and IsPointerOverUI with HitsFromScratch, a plain search that recomputes
 * rects, filters and draw order per call, after each step of a growing list of scene changes.
 * Steps build on the ones before, so their order matters. The later tests cover fill clamping and
 * a strict loader that refuses bad fields and logs their names.
 */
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
    // Raw pointers to objects made in the scene during SetUp; the fixture does not delete them. A
    // pointer goes stale once its object is destroyed, so after a test destroys the icon, nothing
    // further may touch that field.
    Canvas* hud = nullptr;
    Canvas* popup = nullptr;
    Button* start = nullptr;
    Button* close = nullptr;
    GameObject* icon = nullptr;
    Image* popupPanel = nullptr;

    // Canvas units equal pixels here, since the canvases are at scale 1. Start covers x 100..400
    // and y 100..250. The icon is centred on it at (250, 175) and covers x 150..350 and y
    // 135..215, which leaves a border where the button can be hit without the icon. The test
    // points below depend on these numbers.
    void SetUp() override {
        hud = MakeCanvas("Hud");
        RectTransform* frame = MakeRect("Frame", hud, {0, 0}, {0, 0}, {1080, 1920});
        frame->GetGameObject().AddComponent<Image>()->raycastTarget = false;
        start = MakeButton("Start", frame, {100, 100}, {300, 150});
        MakeRect("Label", start, {0, 0}, {0, 0}, {300, 150})->GetGameObject().AddComponent<Text>()->text = "Start";
        icon = &MakeRect("Icon", start, {0.5f, 0.5f}, {0, 0}, {200, 80})->GetGameObject();
        icon->AddComponent<Image>(); // drawn over the button, so it catches the finger first

        // Sorting order 10 puts the popup in front of the hud. Its panel covers x 540..1080 over
        // the full height, and Close sits at 540 + 40 = 580 to 780 across and 1700 to 1800 up, so
        // the two canvases' finger-catching elements do not overlap.
        popup = MakeCanvas("Popup", 10);
        RectTransform* panel = MakeRect("Panel", popup, {0, 0}, {540, 0}, {540, 1920});
        popupPanel = panel->GetGameObject().AddComponent<Image>();
        close = MakeButton("Close", panel, {40, 1700}, {200, 100});
    }
};

TEST_F(HitTestTest, ElementsUnderAPointComeTopmostFirst) {
    // The centre of the icon also lies on the label and the frame, yet two hits are expected: the
    // label's Text and the frame with raycastTarget off add none.
    const std::vector<UiHit> onStart = ui.RaycastAll({250, 175});
    ASSERT_EQ(onStart.size(), 2u);
    EXPECT_EQ(onStart[0].gameObject, icon);
    EXPECT_EQ(onStart[1].gameObject, &start->GetGameObject());
    EXPECT_EQ(onStart[0].canvas, hud);

    const std::vector<UiHit> onLabel = ui.RaycastAll({110, 110}); // the label never catches fingers
    ASSERT_EQ(onLabel.size(), 1u);
    EXPECT_EQ(onLabel[0].gameObject, &start->GetGameObject());

    // A child is drawn after its parent, so Close comes before the panel that holds it.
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
    // The two edge cases pin down half-open rects: Start runs from 100 to 400, x = 100 counts as
    // inside and x = 400 as outside. Two buttons that share an edge therefore never both claim a
    // point on it.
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
    // Nothing on the hud catches fingers at this point, so a false answer can come only from the
    // popup being skipped. Each of the first three settings is put back before the next is tried,
    // so that one cause is tested at a time.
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

    // Left switched off, because the last check uses a point on the hud, outside the panel.
    popupPanel->raycastTarget = false;
    EXPECT_FALSE(ui.IsPointerOverUI(onPopup));

    // A zero scale collapses the rect and its children to a single point, so the button catches
    // nothing although it is still active and enabled.
    start->GetGameObject().GetTransform().SetLocalScale(Vector3(0.0f)); // shrunk away by a tween
    EXPECT_FALSE(ui.IsPointerOverUI({150, 120}));
}

TEST_F(HitTestTest, ClickRunsDesignerBindingsThenCodeListenersOfTheTopmostButton) {
    GameObject* manager = world.GetScene().CreateGameObject("CanvasManager");
    auto* journal = manager->AddComponent<CallJournal>();
    // A binding holds the target object, the method name and an argument. The journal writes them
    // down as "OpenCanvas(Running)", so one list shows both what was called and in which order.
    start->onClick.push_back({manager, "StartLevel", ""});
    start->onClick.push_back({manager, "OpenCanvas", "Running"});
    (void)start->AddListener([&] { journal->calls.emplace_back("listener"); });

    EXPECT_EQ(ui.Click({250, 175}), start) << "the icon on the button passes the click to the button";
    EXPECT_EQ(journal->calls, (std::vector<std::string>{"StartLevel()", "OpenCanvas(Running)", "listener"}));

    EXPECT_EQ(ui.Click({300, 1000}), nullptr);
    EXPECT_EQ(ui.Click({800, 400}), nullptr) << "the popup panel is no button and blocks the hud below";
    // Still 1 after three clicks: the ones on the bare frame and on the popup panel must not reach
    // Start.
    EXPECT_EQ(start->ClickCount(), 1);
}

TEST_F(HitTestTest, NonInteractableButtonsBlockWithoutClicking) {
    // The button still catches the finger while it is off, so a tap on a greyed button does not
    // fall through to the game or to what lies behind it.
    start->interactable = false;
    EXPECT_TRUE(ui.IsPointerOverUI({150, 120}));
    EXPECT_EQ(ui.Click({150, 120}), nullptr);
    start->interactable = true;

    // The group sits on the popup's root while Close is two levels down, which shows that
    // interactable is taken from ancestors too.
    popup->GetGameObject().AddComponent<CanvasGroup>()->interactable = false;
    EXPECT_EQ(ui.Click({650, 1750}), nullptr);
    EXPECT_EQ(close->ClickCount(), 0);
}

TEST_F(HitTestTest, BindingToAMissingMethodIsLoggedWithTheButton) {
    GameObject* manager = world.GetScene().CreateGameObject("CanvasManager");
    manager->AddComponent<CallJournal>();
    start->onClick.push_back({manager, "StartLevle", ""});
    LogCapture log;
    // Clicked directly rather than through the UI system, so no hit test is involved. The capture
    // has to exist before this call to see the message.
    start->Click();
    EXPECT_TRUE(log.Contains("Button 'Start': no component on 'CanvasManager' has a method 'StartLevle'"));
}

// A rect laid out from scratch, each parent searched for anew: the layout rules written
// out plainly, as the reference for what the UI system and RectTransform keep.
UiRect LocalRectFromScratch(const GameObject& object, const Vector2& screen) {
    const Transform* parent = object.GetTransform().Parent();
    const auto* canvas = object.GetComponent<Canvas>();
    // The search begins at the parent, because starting at the object itself would find its own
    // canvas and no canvas would ever count as a root.
    const bool root = canvas && !(parent && parent->GetGameObject().GetComponentInParent<Canvas>(true));
    const auto* rect = object.GetComponent<RectTransform>();
    if (root && canvas->IsScreenSpace()) {
        const float scale = canvas->scaleMode == CanvasScaleMode::ConstantPixelSize
                                ? canvas->scaleFactor
                                : Canvas::ScaleForScreen(screen, canvas->referenceResolution, canvas->matchWidthOrHeight);
        // The canvas size in canvas units: a 540 x 960 screen at scale 0.5 gives 1080 x 1920. The
        // rect is centred on the origin, running from (-540, -960) to (540, 960), with or without
        // a RectTransform.
        const Vector2 size = screen / scale;
        return rect ? RectTransform::RectOfSize(size, Vector2(0.5f)) : UiRect{-size * 0.5f, size * 0.5f};
    }
    if (!rect) return {}; // a plain object, or a canvas without a rect that is no screen's root
    // A root that is not on the screen has no parent rect to stretch against, so sizeDelta is its
    // whole size.
    if (root) return RectTransform::RectOfSize(rect->sizeDelta, rect->pivot);
    const UiRect up = parent ? LocalRectFromScratch(parent->GetGameObject(), screen) : UiRect{};
    // Anchors give a share of the parent's size and sizeDelta is added to it. Anchors (0, 0) to
    // (1, 0.25) in a 540 x 1920 panel with a zero sizeDelta give 540 x 480; with the panel at 400
    // x 1200 they give 400 x 300. The rect is relative to the object's own pivot, so its position
    // enters later through the transform.
    return RectTransform::RectOfSize((rect->anchorMax - rect->anchorMin) * up.Size() + rect->sizeDelta, rect->pivot);
}

bool ContainsFromScratch(const GameObject& object, const Vector2& screen, const Vector2& point) {
    const UiRect local = LocalRectFromScratch(object, screen);
    const Transform& t = object.GetTransform();
    // The box starts at a real corner; starting at zero would stretch it to the screen's origin.
    // The four corners are transformed one by one because rotation or a negative scale can make
    // any of them the smallest or largest, and a rotated element is tested by its upright bounding
    // box.
    const Vector2 first(t.TransformPoint(Vector3(local.min, 0.0f)));
    UiRect out{first, first};
    for (const Vector2& corner : {Vector2(local.max.x, local.min.y), local.max, Vector2(local.min.x, local.max.y)}) {
        const Vector2 p(t.TransformPoint(Vector3(corner, 0.0f)));
        out.min = glm::min(out.min, p);
        out.max = glm::max(out.max, p);
    }
    return out.Contains(point);
}

// The hit test worked out from scratch on every call, the plain way: each active root
// screen-space canvas topmost first, its active subtree walked in draw order. The
// system keeps its targets between scene tree changes and their rects between layout
// changes; its answers must stay these.
std::vector<UiHit> HitsFromScratch(World& world, const Vector2& point) {
    UiSystem& ui = *world.GetSystem<UiSystem>();
    ui.PlaceCanvases(); // the frame's own step
    std::vector<Canvas*> canvases;
    for (Canvas* canvas : world.GetScene().FindObjectsOfType<Canvas>())
        if (canvas->Enabled() && canvas->IsScreenSpace() && canvas->IsRootCanvas()) canvases.push_back(canvas);
    // Reversing before the stable sort settles ties: canvases with equal sortingOrder keep the
    // reversed order, so the one found later comes first. Reversing after the sort would turn the
    // sorting order itself upside down.
    std::reverse(canvases.begin(), canvases.end());
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder > b->sortingOrder; });
    // Walks from the object up to its canvas and stops after checking the canvas's own groups, so
    // a group on an object above the canvas has no say. One enabled group that does not block is
    // enough to refuse the hit.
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
        // The walk goes on into nested canvases, so their elements are listed in the root's draw
        // order and reported with the root canvas; the nested canvas's own sortingOrder is not
        // consulted.
        canvas->GetGameObject().VisitSubtree(false, [&](GameObject& object) {
            bool catches = false;
            for (Image* image : object.GetComponents<Image>())
                catches = catches || (image->Enabled() && image->raycastTarget);
            // An enabled button catches fingers without an Image, and interactable is left out on
            // purpose: a button that cannot be clicked still blocks.
            for (Button* button : object.GetComponents<Button>()) catches = catches || button->Enabled();
            const auto* rect = object.GetComponent<RectTransform>();
            if (rect && catches && ContainsFromScratch(object, ui.ScreenSize(), point) && !refuses(object, *canvas))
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
    auto* startRect = startObject->GetComponent<RectTransform>();
    auto* panelRect = popupPanel->GetGameObject().GetComponent<RectTransform>();
    struct Change {
        const char* what;
        std::function<void()> apply;
        bool nextFrame = false; // hit tests see it from the next frame's input step
    };
    // Each change is applied on top of all earlier ones, so a new entry must fit the scene at its
    // place in the table. Anything that uses the icon has to come before it is destroyed, and
    // anything that looks up the board before its holder goes.
    const Change changes[] = {
        {"as built", [] {}},
        {"the start button moved", [&] { startRect->SetAnchoredPosition({150, 400}); }},
        {"its pivot moved to its centre: its rect moves, its transform does not",
         [&] { startRect->pivot = Vector2(0.5f); }},
        {"a button added over the frame",
         [&] {
             MakeButton("Extra", hud, {600, 300}, {300, 300});
         }},
        {"an image stretched along the bottom quarter of the popup's panel",
         [&] {
             RectTransform* strip = MakeRect("Strip", popupPanel, Vector2(0.5f), {0, 0}, {0, 0});
             strip->anchorMin = {0, 0};
             strip->anchorMax = {1, 0.25f};
             strip->SetAnchoredPosition({0, 0});
             strip->GetGameObject().AddComponent<Image>();
         }},
        {"the panel shrunk: the strip follows without its transform changing",
         [&] { panelRect->sizeDelta = {400, 1200}; }},
        {"the start button moved under the popup's panel",
         [&] { startObject->GetTransform().SetParent(&popupPanel->GetTransform(), false); }},
        {"it moves back to the hud", [&] { startObject->GetTransform().SetParent(&hud->GetTransform(), false); }},
        {"the popup sorted below the hud", [&] { popup->sortingOrder = -1; }},
        {"an image added to the frame's label", [&] { world.GetScene().Find("Label")->AddComponent<Image>(); }},
        {"the icon's image lets fingers through", [&] { icon->GetComponent<Image>()->raycastTarget = false; }},
        {"the close button's object switched off", [&] { closeObject->SetActive(false); }},
        {"and on again", [&] { closeObject->SetActive(true); }},
        {"the popup canvas's object switched off", [&] { popup->GetGameObject().SetActive(false); }},
        {"and on again", [&] { popup->GetGameObject().SetActive(true); }},
        {"a canvas nested inside the popup, holding a button",
         [&] {
             GameObject* inner = world.GetScene().CreateGameObject("Inner", &popupPanel->GetTransform());
             inner->AddComponent<Canvas>()->sortingOrder = 50; // only a root canvas sorts
             inner->AddComponent<RectTransform>();
             MakeButton("InnerButton", inner->GetComponent<Canvas>(), {100, 100}, {900, 200});
         }},
        {"the popup's panel blocks no fingers",
         [&] { popupPanel->GetGameObject().AddComponent<CanvasGroup>()->blocksRaycasts = false; }},
        {"and blocks them again", [&] { popupPanel->GetGameObject().GetComponent<CanvasGroup>()->blocksRaycasts = true; }},
        {"the icon destroyed", [&] { world.GetScene().Destroy(icon); }},
        {"the screen at 540 x 960", [&] { ui.SetScreenSize(540, 960); }},
        {"the popup's reference resolution halved: its scale doubles",
         [&] { popup->referenceResolution = {540, 960}; }},
        {"a third canvas at the hud's order, made later",
         [&] {
             // Same order as the hud, so sorting alone cannot decide; the later canvas must come
             // out on top in both the kept answer and the reference.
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
         [&] { world.GetScene().Find("Board")->GetComponent<Canvas>()->renderMode = RenderMode::ScreenSpace; }, true},
        {"the board's canvas put under a plain holder",
         [&] {
             GameObject* holder = world.GetScene().CreateGameObject("Holder");
             world.GetScene().Find("Board")->GetTransform().SetParent(&holder->GetTransform(), false);
         }},
        {"the holder moved and scaled: the board's canvas is placed on the screen again",
         [&] {
             Transform& holder = world.GetScene().Find("Holder")->GetTransform();
             holder.SetLocalPosition({300, 200, 0});
             holder.SetLocalScale({2, 3, 1});
         }},
        {"the holder destroyed, the board with it", [&] { world.GetScene().Destroy(world.GetScene().Find("Holder")); }},
        {"the hud's canvas disabled", [&] { hud->SetEnabled(false); }},
        {"the screen turned wide", [&] { ui.SetScreenSize(1920, 1080); }},
    };
    std::vector<Vector2> points;
    // A grid of 26 x 26 points, 25 to 1900 on both axes, covers the tall and the wide screens
    // alike. Points also fall exactly on edges, such as x = 100 and x = 400 of the start button as
    // first built, so the half-open rule is compared too.
    for (float x = 25; x < 1920; x += 75)
        for (float y = 25; y < 1920; y += 75) points.emplace_back(x, y);
    // All the kept answers first, then the reference's, which places the canvases itself:
    // a change made since the frame's input step must show in the very next hit test.
    auto compare = [&](const Change& change, const char* when) {
        std::vector<std::vector<UiHit>> kept;
        std::vector<bool> over;
        for (const Vector2& point : points) {
            kept.push_back(ui.RaycastAll(point));
            over.push_back(ui.IsPointerOverUI(point));
        }
        int hitPoints = 0;
        for (size_t p = 0; p < points.size(); ++p) {
            const std::vector<UiHit> expected = HitsFromScratch(world, points[p]);
            const std::vector<UiHit>& hits = kept[p];
            // The sizes must match before the loop below indexes both lists. Inside a lambda a
            // failed ASSERT leaves only this comparison, so the remaining changes are still
            // applied and checked.
            ASSERT_EQ(hits.size(), expected.size())
                << change.what << " (" << when << ") at " << points[p].x << ", " << points[p].y;
            for (size_t i = 0; i < hits.size(); ++i) {
                EXPECT_EQ(hits[i].gameObject, expected[i].gameObject) << change.what << " (" << when << ") hit " << i;
                EXPECT_EQ(hits[i].canvas, expected[i].canvas) << change.what << " (" << when << ") hit " << i;
            }
            EXPECT_EQ(over[p], !expected.empty()) << change.what << " (" << when << ")";
            if (!expected.empty()) ++hitPoints;
        }
        // Two empty answers agree trivially, so a change that left nothing to hit would pass
        // without testing anything.
        EXPECT_GT(hitPoints, 0) << change.what << ": the table should keep something to hit";
    };
    for (const Change& change : changes) {
        change.apply();
        // Compared once before the tick, to catch answers kept too long within a frame, and again
        // after it, once destroyed objects are gone.
        if (!change.nextFrame) compare(change, "in the same frame");
        world.Tick(1.0f / 60.0f); // deferred destruction lands
        compare(change, "next frame");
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
    // Comparisons with NaN are false, so an ordinary clamp cannot be relied on to catch it. The
    // last case left the fill at 1, which means the 0 read below was really written by this call.
    image->SetFillAmount(std::numeric_limits<float>::quiet_NaN()); // a star goal of 0 over 0 stars
    EXPECT_FLOAT_EQ(image->FillAmount(), 0.0f);
    EXPECT_TRUE(log.Contains("Image on 'StarBar': fill amount is not a number; showing it empty"));
}

class UiFileTest : public UiFixture {
protected:
    // Declared before the loader, so it is destroyed after it. The types are registered before any
    // Load, CallJournal among them, so that the JSON can name them.
    ComponentRegistry registry;
    std::unique_ptr<DataLoader> loader;
    void SetUp() override {
        RegisterUiComponents(registry);
        registry.Register<CallJournal>("CallJournal");
        loader = std::make_unique<DataLoader>(registry, ".");
    }
    // The text comes from the argument and "hud.json" serves as its name. Malformed JSON makes
    // parse throw, so a false result means the loader refused well-formed content.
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
    // Find goes by "name", while the binding's "target" in the file goes by "id": "manager" there
    // is the object found as "CanvasManager" below.
    GameObject* startObject = world.GetScene().Find("Start");
    auto* image = startObject->GetComponent<Image>();
    EXPECT_FLOAT_EQ(image->FillAmount(), 0.5f);
    EXPECT_EQ(image->fillMethod, FillMethod::Horizontal);
    // The green byte 88 in hex is 136, and 136 / 255 is about 0.533: the channel is a plain
    // division with no gamma conversion.
    EXPECT_NEAR(image->color.g, 136.0f / 255.0f, 1e-6f);
    EXPECT_EQ(ui.Click({150, 120}), startObject->GetComponent<Button>());
    EXPECT_EQ(world.GetScene().Find("CanvasManager")->GetComponent<CallJournal>()->calls,
              (std::vector<std::string>{"StartLevel()"}));
}

TEST_F(UiFileTest, OutOfRangeFillAndBadColoursStopTheFileWithTheirField) {
    LogCapture log;
    // A file is held to a stricter rule than code: SetFillAmount(1.1) quietly shows 1, but 1.5 in
    // a file makes the load fail, so the mistake surfaces with its field name.
    EXPECT_FALSE(
        Load(R"({"objects": [{"id": "bar", "name": "Bar", "components": [{"type": "Image", "fillAmount": 1.5}]}]})"));
    EXPECT_TRUE(log.Contains("field 'fillAmount': fill amount runs 0..1, found 1.5"));
    // Five digits after the # do not form a colour, and the message quotes the text as it was
    // written.
    EXPECT_FALSE(
        Load(R"({"objects": [{"id": "bar", "name": "Bar", "components": [{"type": "Image", "color": "#12345"}]}]})"));
    EXPECT_TRUE(log.Contains("field 'color': \"#12345\" is not a colour"));
}

} // namespace
