#pragma once
#include "engine/core/Math.h"
#include "render/FrameList.h"

class Camera;
class FontAtlas;
class Scene;
class Visual;
class Label;

// Turns the scene's visuals into instances of the unit meshes, one soft shadow blob on
// the ground under each, and its world labels into glyph quads. Reads the scene; owns nothing.
class SceneBatcher {
public:
    explicit SceneBatcher(const FontAtlas& atlas) : _atlas(atlas) {}

    // Fills the mesh lists and the world batch of `frame` as `camera` sees the scene.
    void Build(const Scene& scene, const Camera& camera, FrameList& frame) const;

    static constexpr float kShadowAlpha = 0.28f;  // dark enough to ground an object, light enough to see the floor
    static constexpr float kShadowHeight = 0.01f; // metres above the floor, so the blob does not fight with it

private:
    void AddVisual(const Visual& visual, double time, FrameList& frame) const;
    void AddLabel(const Label& label, const Camera& camera, FrameList& frame) const;

    const FontAtlas& _atlas;
};
