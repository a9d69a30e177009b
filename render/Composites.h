#pragma once
#include <cstdint>
#include <span>

#include "engine/core/Math.h"
#include "engine/visual/Visual.h"
#include "render/CharacterPose.h"
#include "render/FrameList.h"

// One primitive of a shape, in fractions of the shape's size: x and z from its centre line
// (-0.5..0.5), y from its bottom (0..1).
struct ShapePart {
    Primitive primitive = Primitive::Cube;
    Vector3 center{0.0f, 0.5f, 0.0f};
    Vector3 extent{1.0f};
    float shade = 1.0f;     // times the shape's colour
    uint32_t fixedRgb = 0;  // 0xRRGGBB of a part that keeps its own colour (skin, sheets, leaves); 0 uses shade
    Limb limb = Limb::None; // posed parts swing about `pivot`
    Vector3 pivot{0.0f};    // fractions like center; the shoulder or hip
    float roll = 0.0f;      // degrees about the shape's forward axis, after sizing (the points of a star)
    bool sideways = false;  // the primitive's y axis turned onto x before sizing (wheels)
};

// The primitives each shape is built of, from the table in Composites.cpp. A plain
// primitive is one part filling the whole size; a capsule is a cylinder between two spheres.
[[nodiscard]] std::span<const ShapePart> ShapeParts(VisualShape shape);
