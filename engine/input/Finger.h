#pragma once
#include "engine/core/Math.h"

// One finger on the screen (the mouse is finger 0). Positions are screen pixels, origin
// bottom-left. Owned by the InputSystem; a pointer to it stays valid while the finger is
// down and until the next input step after it was lifted, so compare fingers by pointer
// or by `id` within that time, never across a new touch.
struct Finger {
    int index = 0;                     // which finger the source reports (touch slot, 0 for the mouse)
    long id = 0;                       // unique per touch, > 0; a new touch with the same index gets a new id
    Vector2 screenPosition{0.0f};      // pixels, now
    Vector2 startScreenPosition{0.0f}; // pixels, where it touched down
    Vector2 lastScreenPosition{0.0f};  // pixels, at the previous input step
    Vector2 screenDelta{0.0f};         // pixels moved since the previous input step
    float age = 0.0f;                  // seconds since it touched down (0 in the frame of the touch)
    bool startedOverGui = false;       // it touched down on a UI element (decided once, at the touch)
    bool isOverGui = false;            // it is over a UI element now
    bool isDown = true;                // still on the screen
    bool down = false;                 // touched down in this frame
    bool up = false;                   // lifted in this frame
};
