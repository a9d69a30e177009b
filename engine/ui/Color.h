#pragma once
#include <nlohmann/json.hpp>

#include "engine/data/FieldReader.h"

// A linear RGBA colour, each channel 0..1.
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
    bool operator==(const Color&) const = default;
};

// Written as [r, g, b] or [r, g, b, a] with channels 0..1, or as "#RRGGBB" / "#RRGGBBAA".
template <> struct FieldReader<Color> {
    static void Read(const nlohmann::json& j, LoadContext& ctx, Color& out);
};
