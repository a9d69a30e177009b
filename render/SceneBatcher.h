#pragma once
#include <array>

#include "engine/core/Math.h"
#include "render/FrameList.h"

class Camera;
class FontAtlas;
class Scene;
class Visual;
class Label;
class ParticleBurst;

// Turns the scene's visuals into instances of the unit meshes, one soft shadow blob on
// the ground under each, its world labels into glyph quads and each playing particle burst
// into a spray of sparks facing the camera. Reads the scene; owns nothing.
class SceneBatcher {
public:
    explicit SceneBatcher(const FontAtlas& atlas) : _atlas(atlas) {}

    // Fills the mesh lists and the world batch of `frame` as `camera` sees the scene.
    void Build(const Scene& scene, const Camera& camera, FrameList& frame) const;

    // True when the segment from `from` to `to` passes through the box of a cut-away wall
    // (world axes, metres): the wall hides what is at `to`.
    [[nodiscard]] static bool SegmentHitsBox(const Vector3& from, const Vector3& to, const Vector3& boxMin,
                                             const Vector3& boxMax);

    static constexpr float kShadowAlpha = 0.28f;  // dark enough to ground an object, light enough to see the floor
    // Metres above the floor: over the room floors (1 cm), the door sills and the rugs (2 cm),
    // whose tops the blob would otherwise share and flicker with, and under a pad's top (5 cm).
    static constexpr float kShadowHeight = 0.03f;
    static constexpr int kBurstSparks = 16;       // per burst: reads as a sparkle without hiding the room part
    static constexpr float kCutHeight = 0.25f;    // metres a cut-away wall keeps: its outline stays on the floor
    static constexpr float kTrimOver = 0.02f;     // metres a wall's cap stands over its top
    static constexpr const char* kLyingPlaceTag = "PatientPlace"; // a figure at a place with this tag lies on it

    // The corners of a label's plate (its text's box when it has none) as `camera` sees it,
    // world metres, clockwise from the top left: what covers the world behind it.
    [[nodiscard]] static std::array<Vector3, 4> LabelBox(const Label& label, const Camera& camera,
                                                         const FontAtlas& atlas);

    // Where spark `index` of a burst is `age` seconds after its start, from the burst's origin
    // (metres, world axes): up and outwards, then falling. `seed` picks the burst's pattern.
    [[nodiscard]] static Vector3 SparkOffset(int index, unsigned seed, float age);

private:
    // What the camera must see: the player's feet, middle and head, world metres.
    struct Focus {
        bool present = false;
        Vector3 eye{0.0f};
        Vector3 points[3];
    };
    void AddVisual(const Visual& visual, double time, const Focus& focus, FrameList& frame) const;
    static void AddWallTrim(const Visual& wall, const Matrix4& shapeToWorld, float height, FrameList& frame);
    void AddMop(const Matrix4& shapeToWorld, double time, FrameList& frame) const;
    void AddLabel(const Label& label, const Camera& camera, FrameList& frame) const;
    void AddBurst(const ParticleBurst& burst, const Camera& camera, double time, FrameList& frame) const;

    const FontAtlas& _atlas;
};
