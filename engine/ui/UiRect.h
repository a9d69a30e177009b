#pragma once
#include "engine/core/Math.h"

// An axis-aligned rectangle: screen pixels (origin bottom-left, y up) or canvas units,
// as the function returning it says.
struct UiRect {
    Vector2 min{0.0f};
    Vector2 max{0.0f};

    [[nodiscard]] Vector2 Size() const { return max - min; }
    [[nodiscard]] Vector2 Center() const { return (min + max) * 0.5f; }
    // Half-open, so neighbouring buttons never both claim their shared edge and a
    // rectangle of zero size (an icon scaled to 0) claims nothing.
    [[nodiscard]] bool Contains(const Vector2& p) const {
        return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y;
    }
};
