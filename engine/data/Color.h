#pragma once
#include <nlohmann/json.hpp>

#include <string>

#include "engine/data/FieldReader.h"

// A linear RGBA colour, each channel 0..1: of UI images and texts, shapes, world labels
// and the camera's background. A plain value the data files write, so it lives with them.
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
    bool operator==(const Color&) const = default;

    // Every channel times `factor` (alpha kept), clamped to 0..1: the lighter and darker
    // parts of one composite.
    [[nodiscard]] Color Scaled(float factor) const;
};

// Written as "#RRGGBB" / "#RRGGBBAA" or as [r, g, b] / [r, g, b, a] with channels 0..1.
template <> struct FieldReader<Color> { static void Read(const nlohmann::json& j, LoadContext& ctx, Color& out); };

// The same rules outside a file: throws DataError naming what is wrong with `text`.
[[nodiscard]] Color ParseColor(const std::string& text);
