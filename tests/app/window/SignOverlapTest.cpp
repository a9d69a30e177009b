#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "bot/AutoplayBot.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/visual/Camera.h"
#include "engine/visual/Label.h"
#include "engine/visual/Visual.h"
#include "game/core/FloatingText.h"
#include "render/FontAtlas.h"
#include "render/SceneBatcher.h"
#include "tests/support/HeadlessGame.h"

namespace {

// Pixels of the phone's screen the look book is shot at.
const Vector2 kScreen(540.0f, 960.0f);

struct ScreenRect {
    Vector2 lo{1e9f}, hi{-1e9f};
    bool inFront = true; // every corner in front of the camera
    void Add(const Camera& camera, const Vector3& world) {
        const Vector3 at = camera.WorldToScreenPoint(world, kScreen);
        inFront = inFront && at.z > 0.0f;
        lo = glm::min(lo, Vector2(at));
        hi = glm::max(hi, Vector2(at));
    }
    // Pixels of overlap along the narrower axis; 0 when apart.
    [[nodiscard]] float Overlap(const ScreenRect& other) const {
        const Vector2 a = glm::max(lo, other.lo), b = glm::min(hi, other.hi);
        return std::max(0.0f, std::min(b.x - a.x, b.y - a.y));
    }
    [[nodiscard]] bool OnScreen() const {
        return inFront && hi.x > 0 && hi.y > 0 && lo.x < kScreen.x && lo.y < kScreen.y;
    }
};

ScreenRect RectOfLabel(const Label& label, const Camera& camera, const FontAtlas& atlas) {
    ScreenRect r;
    for (const Vector3& corner : SceneBatcher::LabelBox(label, camera, atlas)) r.Add(camera, corner);
    return r;
}

// The screen box of every part a visual's object draws (the arrow's shaft and ball).
ScreenRect RectOfVisuals(const GameObject& object, const Camera& camera) {
    ScreenRect r;
    for (const Visual* visual : object.GetComponents<Visual>()) {
        const Matrix4 toWorld = glm::translate(object.GetTransform().LocalToWorldMatrix(), visual->offset);
        for (int corner = 0; corner < 8; ++corner) {
            const Vector3 local((corner & 1 ? 0.5f : -0.5f) * visual->size.x, (corner & 2 ? 1.0f : 0.0f) * visual->size.y,
                                (corner & 4 ? 0.5f : -0.5f) * visual->size.z);
            r.Add(camera, Vector3(toWorld * glm::vec4(local, 1.0f)));
        }
    }
    return r;
}

bool IsSign(const Label& label) { return label.GetGameObject().Name().rfind("Sign ", 0) == 0; }

// Play the level with the bot and, every few frames, look at what the live camera shows:
// no sign's plate is crossed by a note on its way to the pile or by a tutorial arrow, and no
// payment's "-N" rises through the arrow over the pad being paid.
TEST(SignOverlap, SignsAndPaymentsStayClearOfFlyingNotesAndTutorialArrowsOnTheLevel) {
    FontAtlas atlas;
    ASSERT_TRUE(atlas.Load()) << "the game's font " << FontAtlas::kDefaultFont;
    auto host = HeadlessGame::Make();
    ASSERT_TRUE(host->Start());
    World& world = host->GetWorld();
    world.GetSystem<InputSystem>()->AddSource(std::make_unique<AutoplayBot>(world));
    constexpr float kSlack = 2.0f; // pixels: edges that touch are not an overlap
    constexpr int kEvery = 3;      // frames between looks
    HeadlessGame::Frames(*host, 1);
    const GameObject* pile = world.GetScene().Find("MoneyPile");
    ASSERT_TRUE(pile) << "the level's money pile";
    int notesSeenFlying = 0, paymentsSeenByArrows = 0;
    std::ostringstream faults;
    for (int frame = 0; frame < 100 * 60; ++frame) {
        host->Tick(HeadlessGame::kFrame);
        if (frame % kEvery != 0) continue;
        const Camera* camera = Camera::Main(world.GetScene());
        ASSERT_TRUE(camera);
        std::vector<std::pair<const Label*, ScreenRect>> signs;
        for (const Label* label : world.GetScene().ObjectsOfType<Label>())
            if (IsSign(*label) && label->Enabled() && !label->text.empty())
                if (ScreenRect r = RectOfLabel(*label, *camera, atlas); r.OnScreen()) signs.emplace_back(label, r);
        std::vector<ScreenRect> arrows;
        for (const Visual* visual : world.GetScene().ObjectsOfType<Visual>())
            if (visual->GetGameObject().Name() == "Arrow" && visual->GetGameObject().GetComponent<Visual>() == visual)
                if (ScreenRect r = RectOfVisuals(visual->GetGameObject(), *camera); r.OnScreen()) arrows.push_back(r);
        // Notes that left the desk for the pile and have not landed on it yet.
        std::vector<ScreenRect> flying;
        for (const Visual* visual : world.GetScene().ObjectsOfType<Visual>()) {
            const GameObject& note = visual->GetGameObject();
            if (visual->shape != VisualShape::Banknote || note.GetTransform().Parent() == &pile->GetTransform()) continue;
            const Vector3 at = note.GetTransform().Position();
            if (at.y < 0.3f || glm::distance(at, pile->GetTransform().Position()) > 6.0f) continue; // lying, or elsewhere
            if (ScreenRect r = RectOfVisuals(note, *camera); r.OnScreen()) flying.push_back(r);
        }
        notesSeenFlying += static_cast<int>(flying.size());
        for (const auto& [sign, plate] : signs) {
            for (const ScreenRect& note : flying)
                if (plate.Overlap(note) > kSlack) faults << "a flying note crosses the \"" << sign->text << "\" plate at "
                                                       << world.Time().time << " s\n";
            for (const ScreenRect& arrow : arrows)
                if (plate.Overlap(arrow) > kSlack) faults << "a tutorial arrow crosses the \"" << sign->text
                                                        << "\" plate at " << world.Time().time << " s\n";
        }
        for (const FloatingText* text : world.GetScene().ObjectsOfType<FloatingText>()) {
            const Label* label = text->GetGameObject().GetComponent<Label>();
            if (!text->Paid() || !label || label->text.empty()) continue;
            const ScreenRect r = RectOfLabel(*label, *camera, atlas);
            if (!r.OnScreen()) continue;
            for (const ScreenRect& arrow : arrows) {
                ++paymentsSeenByArrows;
                if (r.Overlap(arrow) > kSlack) faults << "the payment's \"" << label->text << "\" rises through a tutorial arrow at "
                                                    << world.Time().time << " s\n";
            }
        }
        if (faults.tellp() > 200000) break;
    }
    EXPECT_GT(notesSeenFlying, 0) << "the bot's patients paid into the pile in sight";
    EXPECT_GT(paymentsSeenByArrows, 0) << "a payment was seen beside the tutorial's arrow";
    EXPECT_TRUE(faults.str().empty()) << faults.str();
}

} // namespace
