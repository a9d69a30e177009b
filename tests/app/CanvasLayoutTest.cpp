// The shipped scenes as the renderer sees them, without pixels: the screen canvases laid
// out on phones and a tablet (everything on screen and clear of the banner, counters apart,
// texts inside their boxes, buttons big enough for a thumb), and the whole hospital, every
// zone open, drawn in a few batches with none of its visuals left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/GameHost.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/visual/Visual.h"
#include "game/presentation/HandClick.h"
#include "game/progression/MissionManager.h"
#include "game/progression/MissionNotification.h"
#include "game/progression/OpenScript.h"
#include "game/save/RDataOpen.h"
#include "platform/ads/IAdMediation.h"
#include "render/AdOverlay.h"
#include "render/NullRenderer.h"
#include "render/RenderSystem.h"
#include "render/UiBatcher.h"
#include "tests/support/HeadlessGame.h"

namespace {

using HeadlessGame::kFrame;
constexpr float kPixelSlack = 0.5f; // rounding of the layout, pixels
// The canvases are drawn for 1080 px across a phone 360 dp wide, so a canvas unit is a third
// of a dp wherever the canvas is scaled; a finger needs 44 dp.
constexpr float kCanvasUnitsPerDp = 3.0f;
constexpr float kThumbDp = 44.0f;

struct Screen {
    int width;
    int height;
};
const Screen kScreens[] = {{540, 960}, {1080, 1920}, {1440, 3200}, {768, 1024}};

std::string PathOf(const GameObject& object) {
    std::string path = object.Name();
    for (const Transform* t = object.GetTransform().Parent(); t; t = t->Parent())
        path.insert(0, t->GetGameObject().Name() + "/");
    return path;
}

bool Overlap(const UiRect& a, const UiRect& b) {
    return a.min.x < b.max.x - kPixelSlack && b.min.x < a.max.x - kPixelSlack && a.min.y < b.max.y - kPixelSlack &&
           b.min.y < a.max.y - kPixelSlack;
}

std::string Describe(const UiRect& r) {
    return "(" + std::to_string(r.min.x) + ", " + std::to_string(r.min.y) + ")-(" + std::to_string(r.max.x) + ", " +
           std::to_string(r.max.y) + ")";
}

// The game of a scene with the null renderer, so frames are built as in a window.
struct DrawnGame {
    explicit DrawnGame(const std::string& scene) {
        host = HeadlessGame::Make(HeadlessGame::Options(scene));
        render = &host->GetWorld().AddSystem(RenderSystem::Create(std::make_unique<NullRenderer>()));
        started = host->Start();
    }
    void SetScreen(const Screen& screen) {
        render->SetScreenSize(screen.width, screen.height);
        host->GetWorld().GetSystem<UiSystem>()->SetScreenSize(static_cast<float>(screen.width),
                                                              static_cast<float>(screen.height));
    }
    void Run(double seconds) { HeadlessGame::RunSeconds(*host, seconds); }
    [[nodiscard]] Scene& GetScene() { return host->GetWorld().GetScene(); }

    std::unique_ptr<GameHost> host;
    RenderSystem* render = nullptr;
    bool started = false;
};

// Switches on everything below a screen canvas that the game may show: panels the game
// switches between all get laid out and checked, not only those of the first frame.
void ShowEverything(GameObject& object) {
    object.SetActive(true);
    for (Transform* child : object.GetTransform().Children()) ShowEverything(child->GetGameObject());
}

std::vector<Canvas*> ScreenCanvases(Scene& scene) {
    std::vector<Canvas*> roots;
    for (Canvas* canvas : scene.FindObjectsOfType<Canvas>(true))
        if (canvas->IsRootCanvas() && canvas->IsScreenSpace()) roots.push_back(canvas);
    return roots;
}

// What a canvas draws where its layout puts it; the tutorial hand is left out, since it is
// moved over the world point it points at every frame.
void CollectDrawn(GameObject& object, std::vector<GameObject*>& out) {
    if (object.GetComponent<HandClick>()) return;
    const Text* text = object.GetComponent<Text>();
    if (object.GetComponent<Image>() || object.GetComponent<Button>() || (text && !text->text.empty()))
        out.push_back(&object);
    for (Transform* child : object.GetTransform().Children()) CollectDrawn(child->GetGameObject(), out);
}

bool HasText(GameObject& object) {
    if (const Text* text = object.GetComponent<Text>(); text && !text->text.empty()) return true;
    for (Transform* child : object.GetTransform().Children())
        if (HasText(child->GetGameObject())) return true;
    return false;
}

// Where a text's words land (pixels): its widest wrapped line placed across the box as the
// alignment says, the box's height. A box may be wider than a narrow screen; the words may not.
UiRect InkRect(const FontAtlas& atlas, const Text& text, const RectTransform& rt, float scale) {
    UiRect r = rt.ScreenRect();
    if (!atlas.Loaded()) return r;
    float widest = 0.0f;
    for (const std::string& line : UiBatcher::WrapLines(atlas, text.text, text.fontSize, rt.Size().x))
        widest = std::max(widest, atlas.Width(line) * text.fontSize * scale);
    const int column = static_cast<int>(text.alignment) % 3; // left, centre, right
    const float left = column == 0 ? r.min.x : column == 1 ? r.Center().x - widest * 0.5f : r.max.x - widest;
    r.min.x = left;
    r.max.x = left + widest;
    return r;
}

// Empty when the text's wrapped lines fit its box, else what sticks out.
std::string TextOverflow(const FontAtlas& atlas, const std::string& words, float fontSize, const Vector2& box) {
    const std::vector<std::string> lines = UiBatcher::WrapLines(atlas, words, fontSize, box.x);
    for (const std::string& line : lines)
        if (atlas.Width(line) * fontSize > box.x + 1.0f) return "\"" + line + "\" is wider than its box";
    if (static_cast<float>(lines.size()) * fontSize > box.y + 1.0f)
        return "\"" + words + "\" needs " + std::to_string(lines.size()) + " lines of " + std::to_string(fontSize) +
               " units, its box is " + std::to_string(box.y) + " high";
    return {};
}

class CanvasLayout : public ::testing::TestWithParam<std::tuple<std::string, Screen>> {};

TEST_P(CanvasLayout, EveryElementFitsTheScreenAndTheThumb) {
    const auto& [scene, screen] = GetParam();
    DrawnGame game(scene);
    ASSERT_TRUE(game.started);
    game.SetScreen(screen);
    for (Canvas* canvas : ScreenCanvases(game.GetScene())) ShowEverything(canvas->GetGameObject());
    // The mission panel waits off the left edge until a mission shows; check it where it shows.
    MissionManager* missions = game.GetScene().FindObjectOfType<MissionManager>(true);
    MissionNotification* panel = missions ? missions->missionNotf : nullptr;
    if (panel) {
        RectTransform* rect = panel->GetComponent<RectTransform>();
        rect->SetAnchoredPosition({MissionManager::PanelShownX, rect->AnchoredPosition().y});
    }
    game.Run(kFrame); // lays the canvases out on this screen

    const Vector2 size(static_cast<float>(screen.width), static_cast<float>(screen.height));
    std::vector<UiRect> banners;
    if (const IAdMediation* ads = game.host->GetWorld().Service<IAdMediation>())
        for (const BannerView& banner : ads->GetBanners())
            banners.push_back(AdOverlay::BannerRect(banner.position == BannerPosition::TopCenter, size));

    const FontAtlas& atlas = game.render->Atlas();
    for (Canvas* canvas : ScreenCanvases(game.GetScene())) {
        std::vector<GameObject*> drawn;
        CollectDrawn(canvas->GetGameObject(), drawn);
        EXPECT_FALSE(drawn.empty()) << PathOf(canvas->GetGameObject()) << " shows nothing";
        const float thumb = kThumbDp * kCanvasUnitsPerDp * canvas->ScaleFactor(); // pixels
        for (GameObject* object : drawn) {
            const RectTransform* rt = object->GetComponent<RectTransform>();
            ASSERT_NE(rt, nullptr) << PathOf(*object) << " is drawn on a canvas but has no RectTransform";
            const Text* words = object->GetComponent<Text>();
            const bool onlyWords = words && !object->GetComponent<Image>() && !object->GetComponent<Button>();
            const UiRect r = onlyWords ? InkRect(atlas, *words, *rt, canvas->ScaleFactor()) : rt->ScreenRect();
            const std::string where = PathOf(*object) + " at " + Describe(r);
            EXPECT_TRUE(r.min.x >= -kPixelSlack && r.min.y >= -kPixelSlack && r.max.x <= size.x + kPixelSlack &&
                        r.max.y <= size.y + kPixelSlack)
                << where << " leaves the screen";
            // A backdrop covers the screen by design; anything smaller must stay clear of the banner.
            const bool backdrop = r.Size().x >= size.x - kPixelSlack && r.Size().y >= size.y - kPixelSlack;
            for (const UiRect& banner : banners)
                if (!backdrop) {
                    EXPECT_FALSE(Overlap(r, banner)) << where << " is under the banner " << Describe(banner);
                }
            if (object->GetComponent<Button>()) {
                EXPECT_GE(std::min(r.Size().x, r.Size().y), thumb - kPixelSlack) << where << " is smaller than a thumb";
            }
            if (const Text* text = object->GetComponent<Text>(); text && atlas.Loaded() && !text->text.empty()) {
                EXPECT_EQ(TextOverflow(atlas, text->text, text->fontSize, rt->Size()), "") << where;
            }
        }
        // The canvas's counters and notes (money, stars, mission): boxes with words in them, side by side.
        std::vector<GameObject*> panels;
        for (Transform* child : canvas->GetTransform().Children()) {
            GameObject& object = child->GetGameObject();
            const RectTransform* rt = object.GetComponent<RectTransform>();
            const bool backdrop = rt && rt->ScreenRect().Size().x >= size.x - kPixelSlack &&
                                  rt->ScreenRect().Size().y >= size.y - kPixelSlack;
            if (rt && object.GetComponent<Image>() && !backdrop && HasText(object)) panels.push_back(&object);
        }
        for (size_t i = 0; i < panels.size(); ++i)
            for (size_t j = i + 1; j < panels.size(); ++j) {
                const UiRect a = panels[i]->GetComponent<RectTransform>()->ScreenRect();
                const UiRect b = panels[j]->GetComponent<RectTransform>()->ScreenRect();
                EXPECT_FALSE(Overlap(a, b)) << PathOf(*panels[i]) << " " << Describe(a) << " overlaps "
                                            << PathOf(*panels[j]) << " " << Describe(b);
            }
    }

    // Every mission's words fit the panel, and the hidden panel is wholly off the screen.
    if (panel && panel->missionText) {
        const RectTransform* box = panel->missionText->GetComponent<RectTransform>();
        for (const Mission& mission : missions->missions)
            if (atlas.Loaded() && !mission.missionText.empty()) {
                EXPECT_EQ(TextOverflow(atlas, mission.missionText, panel->missionText->fontSize, box->Size()), "")
                    << "a mission on the mission panel";
            }
        RectTransform* rect = panel->GetComponent<RectTransform>();
        rect->SetAnchoredPosition({MissionManager::PanelHiddenX, rect->AnchoredPosition().y});
        EXPECT_LE(rect->ScreenRect().max.x, kPixelSlack) << "the hidden mission panel still shows";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, CanvasLayout,
                         ::testing::Combine(::testing::Values(std::string("Loading"), std::string("MainScene")),
                                            ::testing::ValuesIn(kScreens)),
                         [](const ::testing::TestParamInfo<std::tuple<std::string, Screen>>& testInfo) {
                             const Screen& s = std::get<1>(testInfo.param);
                             return std::get<0>(testInfo.param) + "_" + std::to_string(s.width) + "x" +
                                    std::to_string(s.height);
                         });

// Every zone paid for, the game restarted on those saves: the whole hospital on screen.
TEST(FullHospital, IsDrawnInAFewBatchesWithEveryVisual) {
    DrawnGame game("MainScene");
    ASSERT_TRUE(game.started);
    RDataOpen opened(*game.host->Platform().saveStore);
    for (const OpenScript* zone : game.GetScene().FindObjectsOfType<OpenScript>(true)) {
        opened.SetOpenValue(0, zone->saveId);
        opened.SetOpenDone(true, zone->saveId);
    }
    game.host->GetWorld().LoadScene("MainScene");
    game.Run(3.0f); // zones restore themselves and drop their walls

    for (const OpenScript* zone : game.GetScene().FindObjectsOfType<OpenScript>(true))
        EXPECT_FALSE(zone->GetGameObject().ActiveInHierarchy())
            << PathOf(zone->GetGameObject()) << " is still for sale";
    const FrameList& frame = game.render->LastFrame();
    const std::set<int> drawn(frame.drawnVisuals.begin(), frame.drawnVisuals.end());
    size_t shown = 0;
    for (const Visual* visual : game.GetScene().FindObjectsOfType<Visual>()) {
        if (!visual->Enabled()) continue;
        ++shown;
        EXPECT_TRUE(drawn.count(visual->GetInstanceID()))
            << PathOf(visual->GetGameObject()) << " is active but not drawn";
    }
    EXPECT_EQ(frame.drawnVisuals.size(), shown) << "only active visuals, each once";
    EXPECT_GT(shown, 100u) << "the full hospital has rooms, beds, staff and furniture";
    // One call per batch today (five); a few dozen leaves room for more layers, never one per object.
    constexpr int kFewDozen = 36;
    EXPECT_LE(game.render->Renderer().DrawCallCount(), kFewDozen);
    EXPECT_GT(game.render->Renderer().DrawCallCount(), 0);
}

} // namespace
