// What makes the world read at a glance, checked on the frame list without a GL context:
// walls that hide the nurse are cut down, patients lie on their beds, the cleaner mops,
// figures draw after the labels, and world text fits its room and reads on its plate.
#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/visual/Label.h"
#include "render/Composites.h"
#include "render/Contrast.h"
#include "render/NullRenderer.h"
#include "render/SceneBatcher.h"
#include "tests/render/RenderFixture.h"

namespace {

constexpr float kFrame = HeadlessWorld::kFrame;

// The game's view: a camera high behind the player's south side, looking north and down.
class ReadableWorld : public NullRenderWorld {
protected:
    void SetUp() override { MakeWorld({0, 12, -10}, {50, 0, 0}); }

    Visual* Add(const std::string& name, VisualShape shape, const Vector3& at, const Vector3& size,
                Transform* parent = nullptr) {
        GameObject* object = world->GetScene().CreateGameObject(name, parent);
        object->GetTransform().SetPosition(at);
        Visual* visual = object->AddComponent<Visual>();
        visual->shape = shape;
        visual->size = size;
        return visual;
    }
    // Lowest and highest world y of a batch's unit meshes (each spans -0.5..0.5).
    static std::pair<float, float> HeightRange(const std::vector<MeshInstance>& instances) {
        float lo = 1e9f, hi = -1e9f;
        for (const MeshInstance& m : instances)
            for (int corner = 0; corner < 8; ++corner) {
                const glm::vec4 p = m.model * glm::vec4(corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f,
                                                        corner & 4 ? 0.5f : -0.5f, 1.0f);
                lo = std::min(lo, p.y);
                hi = std::max(hi, p.y);
            }
        return {lo, hi};
    }
};

// A wall is cut down exactly while it stands on the camera's line to the player: one south
// of the player, between them, is cut; one behind the player or off to the side stays whole,
// as does any wall when there is no player.
TEST_F(ReadableWorld, AWallIsCutDownWhileItHidesThePlayer) {
    struct Case {
        const char* what;
        Vector3 wallAt;
        bool player;
        bool cut;
    };
    const Case cases[] = {
        {"just south of the player", {0, 0, -0.8f}, true, true},
        {"behind the player", {0, 0, 3}, true, false},
        {"off to the side", {12, 0, -0.8f}, true, false},
        {"far south, under the line of sight", {0, 0, -6}, true, false},
        {"no player in the scene", {0, 0, -0.8f}, false, false},
    };
    for (const Case& c : cases) {
        SetUp();
        if (c.player) {
            Visual* nurse = Add("Nurse", VisualShape::Person, {0, 0, 0}, {0.6f, 1.8f, 0.4f});
            nurse->GetGameObject().SetTag("Player");
        }
        Visual* wall = Add("Wall", VisualShape::Box, c.wallAt, {8, 2.2f, 0.3f});
        wall->cutaway = true;
        world->Tick(kFrame);
        const FrameList& frame = render->LastFrame();
        EXPECT_EQ(frame.cutWalls, c.cut ? 1 : 0) << c.what;
        const auto& cubes = frame.meshes[static_cast<size_t>(Primitive::Cube)];
        EXPECT_EQ(cubes.size(), 3u) << c.what << ": the wall, its cap and its skirting board";
        const auto [lo, hi] = HeightRange(cubes);
        // The cap stands a little over the wall, cut down or not.
        EXPECT_NEAR(hi - lo, (c.cut ? SceneBatcher::kCutHeight : 2.2f) + SceneBatcher::kTrimOver, 0.01f) << c.what;
    }
}

// The segment test behind the cut: through, short of, past and beside the box.
TEST(SceneBatcherGeometry, ASegmentHitsABoxOnlyWhereItCrossesIt) {
    const Vector3 lo(-1, 0, -1), hi(1, 2, 1);
    EXPECT_TRUE(SceneBatcher::SegmentHitsBox({0, 1, -5}, {0, 1, 5}, lo, hi));
    EXPECT_FALSE(SceneBatcher::SegmentHitsBox({0, 1, -5}, {0, 1, -2}, lo, hi)) << "ends short of it";
    EXPECT_FALSE(SceneBatcher::SegmentHitsBox({3, 1, -5}, {3, 1, 5}, lo, hi)) << "passes beside";
    EXPECT_FALSE(SceneBatcher::SegmentHitsBox({0, 3, -5}, {0, 3, 5}, lo, hi)) << "passes over";
}

// A patient placed on a bed's patient place lies flat there (about the body's depth tall);
// one parented to the place but still beside the bed, as an emergency waits for serum, stands.
TEST_F(ReadableWorld, APatientOnItsBedLiesAndOneWaitingBesideItStands) {
    GameObject* place = world->GetScene().CreateGameObject("PatientPlace");
    place->GetTransform().SetPosition({0, 0.6f, 0});
    place->SetTag(SceneBatcher::kLyingPlaceTag);
    Visual* patient = Add("Patient", VisualShape::Person, {0, 0.6f, 0}, {0.6f, 1.7f, 0.4f}, &place->GetTransform());
    patient->GetTransform().SetLocalPosition({0, 0, 0});
    world->Tick(kFrame);
    auto [lo, hi] = HeightRange(render->LastFrame().figures[static_cast<size_t>(Primitive::Cube)]);
    EXPECT_LT(hi - lo, 0.6f) << "lying: no taller than the body is deep";
    EXPECT_GT(lo, 0.4f) << "on the mattress, not in it";

    patient->GetTransform().SetLocalPosition({1.2f, -0.6f, 0});
    world->Tick(kFrame);
    std::tie(lo, hi) = HeightRange(render->LastFrame().figures[static_cast<size_t>(Primitive::Cube)]);
    EXPECT_GT(hi - lo, 1.2f) << "standing beside the bed";
}

// Figures go to their own batches, drawn after the labels; a cleaner at work holds a mop
// (a stick and a head more than when idle).
TEST_F(ReadableWorld, FiguresDrawAfterTheLabelsAndTheCleanerMops) {
    Visual* desk = Add("Desk", VisualShape::Desk, {0, 0, 0}, {3, 1.1f, 1});
    desk->GetGameObject().AddComponent<Label>()->text = "Reception";
    Visual* cleaner = Add("Cleaner", VisualShape::Person, {2, 0, 0}, {0.6f, 1.7f, 0.4f});
    Animator* animator = cleaner->GetGameObject().AddComponent<Animator>();
    world->Tick(kFrame);
    const size_t idleParts = render->LastFrame().figures[0].size() + render->LastFrame().figures[1].size() +
                             render->LastFrame().figures[2].size();
    EXPECT_EQ(idleParts, ShapeParts(VisualShape::Person).size());
    EXPECT_EQ(render->LastFrame().meshes[static_cast<size_t>(Primitive::Cube)].size(),
              ShapeParts(VisualShape::Desk).size())
        << "only the desk among the scenery";

    animator->SetBool("Clean", true);
    world->Tick(kFrame);
    const FrameList& frame = render->LastFrame();
    EXPECT_EQ(frame.figures[0].size() + frame.figures[1].size() + frame.figures[2].size(), idleParts + 2);
    EXPECT_EQ(frame.figures[static_cast<size_t>(Primitive::Cylinder)].size(), 1u) << "the mop's stick";
}

// A pad's name longer than its pad shrinks to fit it whole; a short one keeps its size.
TEST_F(ReadableWorld, ALabelFitsItsMaximumWidth) {
    struct Case {
        const char* text;
        bool shrinks;
    };
    for (const Case& c : {Case{"Receptionist", true}, Case{"Room", false}}) {
        SetUp();
        GameObject* pad = world->GetScene().CreateGameObject("PadName");
        Label* label = pad->AddComponent<Label>();
        label->text = c.text;
        label->size = 0.4f;
        label->maxWidth = 1.7f;
        label->billboard = false;
        label->plate = false;
        world->Tick(kFrame);
        float lo = 1e9f, hi = -1e9f;
        for (const QuadVertex& v : render->LastFrame().world) {
            lo = std::min(lo, v.position.x);
            hi = std::max(hi, v.position.x);
        }
        const float natural = render->Atlas().Width(c.text) * label->size;
        EXPECT_LE(hi - lo, 1.7f + 1e-3f) << c.text;
        if (c.shrinks)
            EXPECT_GT(natural, 1.7f) << c.text << " should be too long to fit at its size";
        else
            EXPECT_NEAR(hi - lo, natural, 0.1f) << c.text;
    }
}

// Every colour the level writes its world labels in reads at 4.5:1 or better on its plate,
// whether the plate lies over a white floor or a black one.
TEST(ContrastTest, EveryLabelColourReadsOnItsPlateOverAnyFloor) {
    const glm::vec4 colours[] = {
        {1, 1, 1, 1},                         // white pad names
        {0x26 / 255.0f, 0x32 / 255.0f, 0x38 / 255.0f, 1}, // dark signs
        {0xE5 / 255.0f, 0x39 / 255.0f, 0x35 / 255.0f, 1}, // the emergency red
        {0x8D / 255.0f, 0x6E / 255.0f, 0x63 / 255.0f, 1}, // the cafe brown on its counter
        {0x01 / 255.0f, 0x57 / 255.0f, 0x9B / 255.0f, 1}, // the serum blue
        {0xE6 / 255.0f, 0x51 / 255.0f, 0x00 / 255.0f, 1}, // the cleaning sign's orange
        {0.5f, 0.5f, 0.5f, 1},                            // the grey where the plates meet
    };
    for (const glm::vec4& colour : colours) {
        const Contrast::Styled styled = Contrast::PlateFor(colour);
        for (const glm::vec4& floor : {glm::vec4(1, 1, 1, 1), glm::vec4(0, 0, 0, 1)})
            EXPECT_GE(Contrast::Ratio(styled.text, Contrast::Over(styled.plate, floor)), Contrast::kMinContrast)
                << colour.r << "," << colour.g << "," << colour.b;
    }
    EXPECT_NEAR(Contrast::Ratio({1, 1, 1, 1}, {0, 0, 0, 1}), 21.0f, 0.01f);
}

} // namespace
