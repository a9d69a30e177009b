// What reaches a frame's batches, checked on the FrameList itself: which visuals are drawn
// needs no pixels, so most of these run without a GL context on the null renderer.
#include <algorithm>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/visual/Label.h"
#include "render/NullRenderer.h"
#include "tests/render/RenderFixture.h"

namespace {

constexpr float kFrame = HeadlessWorld::kFrame;

// A world drawn by the null renderer: the frame is built as in a window, nothing is shown.
class HeadlessFrame : public NullRenderWorld {
protected:
    void SetUp() override { MakeWorld({0, 8, -8}, {45, 0, 0}); }

    Visual* AddVisual(const std::string& name, Transform* parent = nullptr) {
        GameObject* object = world->GetScene().CreateGameObject(name, parent);
        return object->AddComponent<Visual>();
    }
    [[nodiscard]] bool Drawn(const Visual& visual) const {
        const std::vector<int>& ids = render->LastFrame().drawnVisuals;
        return std::find(ids.begin(), ids.end(), visual.GetInstanceID()) != ids.end();
    }
};

// Each way an object can be switched off, and the ways back on: a visual is drawn exactly
// while its component is enabled and its object is active in the hierarchy, whatever was
// switched in the frames before.
TEST_F(HeadlessFrame, AVisualIsDrawnExactlyWhileItsObjectIsActiveAndItIsEnabled) {
    struct Case {
        const char* name;
        bool parentActive;
        bool objectActive;
        bool enabled;
    };
    const Case cases[] = {
        {"everything on", true, true, true},    {"component disabled", true, true, false},
        {"object inactive", true, false, true}, {"parent inactive", false, true, true},
        {"all off", false, false, false},
    };
    struct Row {
        const Case* c;
        GameObject* parent;
        Visual* visual;
    };
    std::vector<Row> rows;
    for (const Case& c : cases) {
        GameObject* parent = world->GetScene().CreateGameObject(std::string(c.name) + " parent");
        rows.push_back({&c, parent, AddVisual(c.name, &parent->GetTransform())});
    }
    // Switched in three rounds: as the table says, all back on, and as the table says again.
    for (int round = 0; round < 3; ++round) {
        const bool allOn = round == 1;
        for (const Row& row : rows) {
            row.parent->SetActive(allOn || row.c->parentActive);
            row.visual->GetGameObject().SetActive(allOn || row.c->objectActive);
            row.visual->SetEnabled(allOn || row.c->enabled);
        }
        world->Tick(kFrame);
        for (const Row& row : rows) {
            const bool expected = allOn || (row.c->parentActive && row.c->objectActive && row.c->enabled);
            EXPECT_EQ(Drawn(*row.visual), expected) << row.c->name << ", round " << round;
        }
    }
    EXPECT_EQ(render->LastFrame().drawnVisuals.size(), 1u) << "no visual is drawn twice";
}

// A visual that appears in the frame must also have put its parts into the mesh batches:
// one instance per part of its shape, nothing lost for any shape.
TEST_F(HeadlessFrame, EveryShapePutsItsPartsIntoTheMeshBatches) {
    size_t parts = 0;
    for (size_t i = 0; i < std::size(EnumNames<VisualShape>::names); ++i) {
        Visual* visual = AddVisual(EnumNames<VisualShape>::names[i]);
        visual->shape = static_cast<VisualShape>(i);
        world->Tick(kFrame);
        const size_t now = render->LastFrame().MeshCount();
        EXPECT_GT(now, parts) << "shape " << EnumNames<VisualShape>::names[i] << " added no mesh instance";
        parts = now;
    }
    EXPECT_EQ(render->LastFrame().drawnVisuals.size(), std::size(EnumNames<VisualShape>::names));
}

// A frame is a handful of batches however many objects there are: a hundred desks and
// their labels, a hundred patients and a canvas of counters still make one call per
// primitive for the scenery and one for the figures, one for the world layer and one for
// the screen.
TEST_F(HeadlessFrame, AFrameIsAHandfulOfDrawCallsWhateverTheObjectCount) {
    for (int i = 0; i < 100; ++i) {
        Visual* desk = AddVisual("Desk");
        desk->shape = VisualShape::Desk;
        const int column = i % 10, row = i / 10; // ten desks to a row
        desk->GetTransform().SetPosition({static_cast<float>(column) * 2.0f, 0, static_cast<float>(row) * 2.0f});
        desk->GetGameObject().AddComponent<Label>()->text = "Desk";
        AddVisual("Patient")->shape = VisualShape::Person;
    }
    GameObject* canvas = world->GetScene().CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>();
    for (int i = 0; i < 20; ++i) {
        GameObject* counter = world->GetScene().CreateGameObject("Counter", &canvas->GetTransform());
        counter->AddComponent<RectTransform>();
        counter->AddComponent<Image>();
        counter->AddComponent<Text>()->text = "12";
    }
    world->Tick(kFrame);
    const FrameList& frame = render->LastFrame();
    EXPECT_EQ(frame.drawnVisuals.size(), 200u);
    EXPECT_EQ(frame.labels, 100);
    EXPECT_EQ(frame.uiElements, 40);
    EXPECT_LE(frame.DrawCalls(), 2 * kPrimitiveCount + 2);
    EXPECT_EQ(render->Renderer().DrawCallCount(), frame.DrawCalls());
}

// The GL back-end makes exactly the calls the frame list counts, for frames with and
// without each batch, so the headless count stands for the window's.
TEST_F(RenderFixture, TheGlBackEndMakesTheDrawCallsTheFrameListCounts) {
    struct Case {
        const char* name;
        bool camera;
        bool mesh;
        bool label;
        bool canvas;
    };
    const Case cases[] = {
        {"empty", false, false, false, false},          {"screen only", false, false, false, true},
        {"a visual unseen", false, true, false, false}, {"one mesh", true, true, false, false},
        {"labels only", true, false, true, false},      {"everything", true, true, true, true},
    };
    for (const Case& c : cases) {
        NewWorld();
        world->AddSystem(std::make_unique<UiSystem>(*world)).SetScreenSize(kWidth, kHeight);
        auto renderer = std::make_unique<GlRenderer>();
        GlRenderer* gl = renderer.get();
        render = &world->AddSystem(RenderSystem::Create(std::move(renderer)));
        ASSERT_TRUE(gl->UseOffscreenTarget(kWidth, kHeight));
        render->SetScreenSize(kWidth, kHeight);
        if (c.camera) AddCamera({0, 6, -8}, {36.87f, 0, 0});
        if (c.mesh)
            AddVisual("Nurse", VisualShape::Person, {0, 0, 0}, {0.5f, 1.8f, 0.4f}, {0.3f, 0.6f, 0.9f, 1})->castShadow =
                false;
        if (c.label) world->GetScene().CreateGameObject("Sign")->AddComponent<Label>()->text = "Cafe";
        if (c.canvas) {
            GameObject* canvas = world->GetScene().CreateGameObject("Canvas");
            canvas->AddComponent<Canvas>();
            GameObject* panel = world->GetScene().CreateGameObject("Panel", &canvas->GetTransform());
            panel->AddComponent<RectTransform>();
            panel->AddComponent<Image>();
        }
        world->Tick(1.0f / 60.0f);
        EXPECT_EQ(render->Renderer().DrawCallCount(), render->LastFrame().DrawCalls()) << c.name;
    }
    EXPECT_GE(render->Renderer().DrawCallCount(), 4)
        << "the last case fills the meshes, the world layer and the screen";
}

} // namespace
