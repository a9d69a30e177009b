#pragma once
#include <nlohmann/json.hpp>

#include "engine/data/FieldReader.h"

// A linear RGBA colour of a shape or a world label, each channel 0..1. The visual model
// keeps its own record so that it needs nothing of the UI module.
struct VisualColor {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
    bool operator==(const VisualColor&) const = default;

    // Every channel times `factor` (alpha kept), clamped to 0..1: the lighter and darker
    // parts of one composite.
    [[nodiscard]] VisualColor Scaled(float factor) const;
};

// Written as "#RRGGBB" / "#RRGGBBAA" or as [r, g, b] / [r, g, b, a] with channels 0..1.
template <> struct FieldReader<VisualColor> {
    static void Read(const nlohmann::json& j, LoadContext& ctx, VisualColor& out);
};

// The same rules outside a file: throws DataError naming what is wrong with `text`.
[[nodiscard]] VisualColor ParseVisualColor(const std::string& text);
