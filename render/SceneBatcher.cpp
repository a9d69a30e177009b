#include "render/SceneBatcher.h"

#include "engine/animation/Animator.h"
#include "engine/animation/ParticleBurst.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/visual/Camera.h"
#include "engine/visual/Label.h"
#include "engine/visual/Visual.h"
#include "render/CharacterPose.h"
#include "render/Composites.h"
#include "render/Contrast.h"
#include "render/FontAtlas.h"
#include "render/QuadWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

namespace {
glm::vec4 ToVec4(const Color& c) { return {c.r, c.g, c.b, c.a}; }

glm::vec4 PartColor(const ShapePart& part, const Color& main) {
    if (part.fixedRgb == 0) return ToVec4(main.Scaled(part.shade));
    constexpr float kByte = 255.0f;
    return {static_cast<float>((part.fixedRgb >> 16) & 0xFF) / kByte,
            static_cast<float>((part.fixedRgb >> 8) & 0xFF) / kByte, static_cast<float>(part.fixedRgb & 0xFF) / kByte,
            main.a};
}

// A small per-object phase, so that figures of a crowd swing their arms out of step.
unsigned Mix(unsigned x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    return x ^ (x >> 16);
}
float Unit(unsigned x) { return static_cast<float>(Mix(x) % 10000u) / 10000.0f; } // 0..1

float PhaseSeed(int instanceId) {
    return static_cast<float>(static_cast<unsigned>(instanceId) * 2654435761u % 1000u) / 1000.0f;
}
} // namespace

bool SceneBatcher::SegmentHitsBox(const Vector3& from, const Vector3& to, const Vector3& boxMin,
                                  const Vector3& boxMax) {
    float enter = 0.0f, leave = 1.0f;
    const Vector3 d = to - from;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(d[axis]) < 1e-6f) {
            if (from[axis] < boxMin[axis] || from[axis] > boxMax[axis]) return false;
            continue;
        }
        float t0 = (boxMin[axis] - from[axis]) / d[axis], t1 = (boxMax[axis] - from[axis]) / d[axis];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    return true;
}

void SceneBatcher::Build(const Scene& scene, const Camera& camera, FrameList& frame) const {
    const double time = scene.GetWorld().Time().time;
    Focus focus;
    if (const GameObject* player = scene.FindWithTag("Player")) {
        const Vector3 feet = player->GetTransform().Position();
        focus.present = true;
        focus.eye = camera.GetTransform().Position();
        focus.points[0] = feet + Vector3(0, 0.3f, 0);
        focus.points[1] = feet + Vector3(0, 1.0f, 0);
        focus.points[2] = feet + Vector3(0, 1.8f, 0);
    }
    // Read in place every frame: drawing changes nothing in the scene.
    for (const Visual* visual : scene.ObjectsOfType<Visual>())
        if (visual->Enabled()) AddVisual(*visual, time, focus, frame);
    for (const ParticleBurst* burst : scene.ObjectsOfType<ParticleBurst>())
        if (burst->Enabled() && burst->GetGameObject().ActiveInHierarchy() && burst->IsPlaying()) {
            AddBurst(*burst, camera, time, frame);
            ++frame.bursts;
        }
    if (!_atlas.Loaded()) return;
    for (const Label* label : scene.ObjectsOfType<Label>())
        if (label->Enabled() && !label->text.empty()) {
            AddLabel(*label, camera, frame);
            ++frame.labels;
        }
}

void SceneBatcher::AddVisual(const Visual& visual, double time, const Focus& focus, FrameList& frame) const {
    const Transform& transform = visual.GetTransform();
    const Matrix4 objectToWorld = transform.LocalToWorldMatrix();
    Matrix4 shapeToWorld = glm::translate(objectToWorld, visual.offset); // origin at the shape's bottom centre

    frame.drawnVisuals.push_back(visual.GetInstanceID());
    LimbAngles angles;
    Pose pose = Pose::Idle;
    const bool figure = visual.shape == VisualShape::Person;
    if (figure) {
        // A patient held by a bed's place lies down once it has stepped onto it; one still
        // waiting beside the bed (an emergency without serum) stands.
        constexpr float kOnPlace = 0.3f; // metres from the place
        const Transform* parent = transform.Parent();
        const bool onBed = parent && parent->GetGameObject().CompareTag(kLyingPlaceTag) &&
                           glm::length(transform.LocalPosition()) < kOnPlace;
        pose = CharacterPose::Choose(visual.GetComponent<Animator>(), time, onBed);
        angles = CharacterPose::Angles(pose, time, PhaseSeed(visual.GetInstanceID()));
        if (pose == Pose::Lie) {
            // On the back along the place's -z, feet to +z, centred on the place: the bed's
            // place faces the foot end, so the head lands on the pillow.
            constexpr float kSink = 0.06f; // metres into the mattress, so the back touches the sheet
            shapeToWorld = glm::translate(shapeToWorld, Vector3(0, visual.size.z * 0.5f - kSink, visual.size.y * 0.5f));
            shapeToWorld = glm::rotate(shapeToWorld, -Math::Pi * 0.5f, Vector3(1, 0, 0));
        }
    }
    auto& batches = figure ? frame.figures : frame.meshes;

    const Matrix4 uncut = shapeToWorld;
    bool cut = false;
    if (visual.cutaway && focus.present) {
        Vector3 lo(1e9f), hi(-1e9f);
        for (int corner = 0; corner < 8; ++corner) {
            const Vector3 local((corner & 1 ? 0.5f : -0.5f) * visual.size.x, (corner & 2 ? 1.0f : 0.0f) * visual.size.y,
                                (corner & 4 ? 0.5f : -0.5f) * visual.size.z);
            const Vector3 world = Vector3(shapeToWorld * glm::vec4(local, 1.0f));
            lo = glm::min(lo, world);
            hi = glm::max(hi, world);
        }
        bool hides = false;
        for (const Vector3& point : focus.points) hides = hides || SegmentHitsBox(focus.eye, point, lo, hi);
        if (hides && visual.size.y > kCutHeight) {
            shapeToWorld = glm::scale(shapeToWorld, Vector3(1, kCutHeight / visual.size.y, 1));
            ++frame.cutWalls;
            cut = true;
        }
    }
    if (visual.cutaway) AddWallTrim(visual, uncut, cut ? kCutHeight : visual.size.y, frame);

    for (const ShapePart& part : ShapeParts(visual.shape)) {
        const Vector3 center = part.center * visual.size + Vector3(0, angles.bob * visual.size.y, 0);
        Matrix4 m = shapeToWorld;
        if (part.limb != Limb::None) {
            const Vector3 pivot = part.pivot * visual.size + Vector3(0, angles.bob * visual.size.y, 0);
            // Forward is +z: a positive swing about -x lifts the limb towards the front.
            m = glm::translate(m, pivot);
            m = glm::rotate(m, angles.Of(part.limb) * Math::Deg2Rad, Vector3(-1, 0, 0));
            m = glm::translate(m, center - pivot);
        } else {
            m = glm::translate(m, center);
        }
        if (part.roll != 0.0f) m = glm::rotate(m, part.roll * Math::Deg2Rad, Vector3(0, 0, 1));
        m = glm::scale(m, part.extent * visual.size);
        if (part.sideways) m = glm::rotate(m, Math::Pi * 0.5f, Vector3(0, 0, 1));
        batches[static_cast<size_t>(part.primitive)].push_back({m, PartColor(part, visual.color)});
    }
    if (pose == Pose::Clean) AddMop(shapeToWorld, time, frame);

    if (!visual.castShadow) return;
    // The blob covers the shape's footprint as scaled in the world, a little wider than it.
    constexpr float kShadowSpread = 1.15f;
    const Vector3 base = Vector3(shapeToWorld * glm::vec4(0, 0, 0, 1));
    const Vector3 right = Vector3(shapeToWorld * glm::vec4(visual.size.x * 0.5f * kShadowSpread, 0, 0, 0));
    const Vector3 forward = Vector3(shapeToWorld * glm::vec4(0, 0, visual.size.z * 0.5f * kShadowSpread, 0));
    const Vector3 flatRight(right.x, 0, right.z), flatForward(forward.x, 0, forward.z);
    const Vector3 ground(base.x, kShadowHeight, base.z);
    AppendQuad(frame.world, ground - flatRight - flatForward, ground + flatRight - flatForward,
               ground + flatRight + flatForward, ground - flatRight + flatForward, _atlas.DiscUvMin(),
               _atlas.DiscUvMax(), {0, 0, 0, kShadowAlpha});
}

void SceneBatcher::AddWallTrim(const Visual& wall, const Matrix4& shapeToWorld, float height, FrameList& frame) {
    // A light cap along the top and a dark skirting board at the floor: the wall reads as
    // built rather than as a grey slab, and a cut-down wall keeps its cap on the stub.
    constexpr float kCap = 0.06f, kSkirt = 0.12f; // metres high
    constexpr float kProud = 0.03f;               // metres either side the trim stands out of the wall
    const Vector3 across(wall.size.x + 2.0f * kProud, 0.0f, wall.size.z + 2.0f * kProud);
    const Color cap = wall.color.Scaled(1.3f), skirt = wall.color.Scaled(0.62f);
    auto& cubes = frame.meshes[static_cast<size_t>(Primitive::Cube)];
    // The cap stands a little over the wall's top and the skirt a hair over the floor, so no
    // face lies in another's plane (they would flicker in stripes).
    constexpr float kLift = 0.005f; // metres
    const Matrix4 top = glm::scale(glm::translate(shapeToWorld, Vector3(0, height + kTrimOver - kCap * 0.5f, 0)),
                                   Vector3(across.x, kCap, across.z));
    cubes.push_back({top, {cap.r, cap.g, cap.b, wall.color.a}});
    if (height <= kSkirt + kCap) return;
    const Matrix4 bottom = glm::scale(glm::translate(shapeToWorld, Vector3(0, kLift + kSkirt * 0.5f, 0)),
                                      Vector3(across.x, kSkirt, across.z));
    cubes.push_back({bottom, {skirt.r, skirt.g, skirt.b, wall.color.a}});
}

void SceneBatcher::AddMop(const Matrix4& shapeToWorld, double time, FrameList& frame) const {
    // The mop sweeps side to side in front of the cleaner, in step with the arms' scrubbing.
    constexpr float kSweepDegrees = 25.0f;
    constexpr float kSweepsPerSecond = 1.5f; // the Clean pose's arm frequency
    const float sweep = kSweepDegrees * static_cast<float>(std::sin(2.0 * Math::Pi * kSweepsPerSecond * time));
    const glm::vec4 handle{0.55f, 0.42f, 0.3f, 1.0f}, head{0.85f, 0.9f, 0.95f, 1.0f};
    // Pivot at the hands (about a metre up, half a metre in front), the stick leaning forward to the floor.
    Matrix4 hands = glm::translate(shapeToWorld, Vector3(0, 1.0f, 0.3f));
    hands = glm::rotate(hands, sweep * Math::Deg2Rad, Vector3(0, 1, 0));
    hands = glm::rotate(hands, 35.0f * Math::Deg2Rad, Vector3(1, 0, 0));
    const Matrix4 stick = glm::scale(glm::translate(hands, Vector3(0, -0.6f, 0)), Vector3(0.05f, 1.2f, 0.05f));
    frame.figures[static_cast<size_t>(Primitive::Cylinder)].push_back({stick, handle});
    Matrix4 mopHead = glm::translate(hands, Vector3(0, -1.2f, 0));
    mopHead = glm::rotate(mopHead, -35.0f * Math::Deg2Rad, Vector3(1, 0, 0));
    mopHead = glm::scale(glm::translate(mopHead, Vector3(0, 0.04f, 0)), Vector3(0.45f, 0.08f, 0.16f));
    frame.figures[static_cast<size_t>(Primitive::Cube)].push_back({mopHead, head});
}

namespace {

// Where a label's text lies in the world: its anchor, the directions of its lines and of
// its rows, and its size and width in line heights.
struct LabelLayout {
    Vector3 anchor, right, up;
    float size = 0.0f;  // metres per line height
    float width = 0.0f; // line heights
    Vector2 origin;     // line heights from the anchor to the text's baseline start
    [[nodiscard]] Vector3 At(float x, float y) const {
        return anchor + (right * (origin.x + x) + up * (origin.y + y)) * size;
    }
};

LabelLayout LayOut(const Label& label, const Camera& camera, const FontAtlas& atlas) {
    LabelLayout out;
    const Transform& transform = label.GetTransform();
    out.anchor = transform.Position() + label.offset;
    if (label.billboard) {
        out.right = camera.GetTransform().Right();
        out.up = camera.GetTransform().Up();
    } else {
        out.right = glm::normalize(transform.Right());
        out.up = glm::normalize(transform.Up());
    }
    out.width = atlas.Width(label.text);
    // A text longer than its room shrinks to fit it, whole, rather than spilling over the edge.
    out.size = label.size;
    if (label.maxWidth > 0.0f && out.width * out.size > label.maxWidth) out.size = label.maxWidth / out.width;
    // Centred on the anchor both ways, the way price tags and names sit over their objects.
    out.origin = Vector2(-out.width * 0.5f, -(atlas.Ascent() - atlas.Descent()) * 0.5f);
    return out;
}

constexpr float kPlatePad = 0.18f; // line heights of plate around the text

} // namespace

std::array<Vector3, 4> SceneBatcher::LabelBox(const Label& label, const Camera& camera, const FontAtlas& atlas) {
    const LabelLayout layout = LayOut(label, camera, atlas);
    const float pad = label.plate ? kPlatePad : 0.0f;
    const float top = atlas.Ascent() + pad, bottom = -atlas.Descent() - pad;
    return {layout.At(-pad, top), layout.At(layout.width + pad, top), layout.At(layout.width + pad, bottom),
            layout.At(-pad, bottom)};
}

void SceneBatcher::AddLabel(const Label& label, const Camera& camera, FrameList& frame) const {
    const LabelLayout layout = LayOut(label, camera, _atlas);
    glm::vec4 color = ToVec4(label.color);
    if (label.plate) {
        const Contrast::Styled styled = Contrast::PlateFor(color);
        color = styled.text;
        const std::array<Vector3, 4> plate = LabelBox(label, camera, _atlas);
        const Vector2 white = _atlas.WhiteUv();
        AppendQuad(frame.world, plate[0], plate[1], plate[2], plate[3], white, white,
                   {styled.plate.r, styled.plate.g, styled.plate.b, styled.plate.a * label.color.a});
    }
    for (const GlyphQuad& g : _atlas.Layout(label.text)) {
        // uv v runs down the bitmap while y runs up: the glyph's top edge samples uvMin.y.
        AppendQuad(frame.world, layout.At(g.min.x, g.max.y), layout.At(g.max.x, g.max.y), layout.At(g.max.x, g.min.y),
                   layout.At(g.min.x, g.min.y), g.uvMin, g.uvMax, color);
    }
}

Vector3 SceneBatcher::SparkOffset(int index, unsigned seed, float age) {
    constexpr float kGravity = 6.0f; // metres per second squared: lighter than real, so sparks hang a moment
    const unsigned key = seed * 131u + static_cast<unsigned>(index) * 7919u;
    const float azimuth = (static_cast<float>(index) + Unit(key)) / kBurstSparks * 2.0f * Math::Pi;
    const float outward = 1.0f + 1.2f * Unit(key + 1u); // metres per second
    const float upward = 2.0f + 1.5f * Unit(key + 2u);  // metres per second
    return {std::cos(azimuth) * outward * age, upward * age - 0.5f * kGravity * age * age,
            std::sin(azimuth) * outward * age};
}

void SceneBatcher::AddBurst(const ParticleBurst& burst, const Camera& camera, double time, FrameList& frame) const {
    const float age = static_cast<float>(time - burst.LastPlayTime());
    const float life = std::max(burst.duration, 1e-3f);
    const float fade = 1.0f - std::clamp(age / life, 0.0f, 1.0f);
    const Vector3 origin = burst.GetTransform().Position();
    const Vector3 right = camera.GetTransform().Right(), up = camera.GetTransform().Up();
    // A new pattern for every play of every burst, the same on every replay of a run.
    const unsigned seed = static_cast<unsigned>(burst.GetInstanceID()) * 31u + static_cast<unsigned>(burst.PlayCount());
    constexpr uint32_t kPalette[] = {0xFFF176, 0xFFFFFF, 0x80DEEA, 0xFFD54F};
    // Each spark is a thin streak from where it was a moment ago to where it is: a round
    // dot as wide as that would read as a blob, on a tall screen most of all.
    constexpr float kTrailSeconds = 0.12f;
    const float tailAge = std::max(0.0f, age - kTrailSeconds);
    const float half = (0.025f + 0.02f * fade) * burst.size; // metres across: streaks thin out as they fade
    for (int i = 0; i < kBurstSparks; ++i) {
        const Vector3 head = origin + SparkOffset(i, seed, age) * burst.size;
        const Vector3 tail = origin + SparkOffset(i, seed, tailAge) * burst.size;
        // Along the streak as the camera sees it, and across it, both in the screen's plane.
        const Vector3 along = tail - head;
        const Vector2 onScreen(glm::dot(along, right), glm::dot(along, up));
        const float length = glm::length(onScreen);
        Vector3 axis = up, across = right;
        if (length > 1e-4f) {
            axis = (right * onScreen.x + up * onScreen.y) / length;
            across = (up * onScreen.x - right * onScreen.y) / length;
        }
        const uint32_t rgb = kPalette[static_cast<size_t>(i) % std::size(kPalette)];
        const glm::vec4 color{static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
                              static_cast<float>((rgb >> 8) & 0xFF) / 255.0f, static_cast<float>(rgb & 0xFF) / 255.0f,
                              fade};
        // Rounded ends: the dot's soft edge lies half a width past the head and the tail.
        const Vector3 front = head - axis * half, back = tail + axis * half, side = across * half;
        AppendQuad(frame.world, front - side, back - side, back + side, front + side, _atlas.DiscUvMin(),
                   _atlas.DiscUvMax(), color);
    }
}
