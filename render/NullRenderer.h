#pragma once
#include "render/IRenderer.h"

// The renderer of headless runs: the frame is built (so its content can be checked) and
// then dropped, since there is no screen to put it on. It reports the draw calls the GL
// back-end would have made for the frame, so headless runs can watch the batching too.
class NullRenderer : public IRenderer {
public:
    bool Initialize(const FontAtlas&) override { return true; }
    void Draw(const FrameList& frame) override {
        _meshes = frame.MeshCount();
        _drawCalls = frame.DrawCalls();
    }
    bool ReadPixels(int&, int&, std::vector<uint8_t>&) override { return false; } // no pixels without a screen
    [[nodiscard]] int DrawCallCount() const override { return _drawCalls; }
    [[nodiscard]] size_t LastMeshCount() const { return _meshes; }

private:
    size_t _meshes = 0;
    int _drawCalls = 0; // of the last Draw
};
