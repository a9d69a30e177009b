#pragma once
#include <cstdint>
#include <vector>

#include "render/FrameList.h"

class FontAtlas;

// The drawing back-end: takes a finished FrameList and puts it on the screen (or an
// off-screen target). OpenGL 3.3 on the desktop, WebGL2 in the browser, nothing headless.
// Called on the thread that owns the graphics context, inside World's render step.
class IRenderer {
public:
    virtual ~IRenderer() = default;
    // Uploads the atlas and builds meshes and shaders; false (after a log line) when the
    // graphics context cannot serve.
    virtual bool Initialize(const FontAtlas& atlas) = 0;
    virtual void Draw(const FrameList& frame) = 0;
    // The pixels of the last Draw, RGBA, top row first; false when there are none.
    virtual bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) = 0;
    [[nodiscard]] virtual int DrawCallCount() const = 0; // in the last Draw
    // The graphics context is gone, and every object made in it: forget them without
    // deleting (their names mean nothing now) and draw nothing until replaced.
    virtual void ForgetContext() {}
    // Waits until the GPU has finished every Draw so far, so a draw can be timed.
    virtual void Finish() {}
};
