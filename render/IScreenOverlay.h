#pragma once
#include "engine/core/Math.h"

class World;

// Something drawn over the finished frame with its own GL code (the developer panel). The
// render system calls it right after the back-end has drawn, on the same target.
class IScreenOverlay {
public:
    virtual ~IScreenOverlay() = default;
    // `fresh`: a new frame, so build it anew; false: draw the last one again (a capture).
    virtual void DrawOverlay(World& world, const Vector2& screenSize, bool fresh) = 0;
};
