#pragma once
#include <array>

#include "GlApi.h" // the back-end folder's: render/desktop/ or render/web/
#include "render/IRenderer.h"

// The OpenGL 3.3 core back-end, and unchanged the browser's WebGL2 one: it keeps to the calls
// and formats OpenGL ES 3.0 also has (no polygon modes, RGBA readback, sized formats).
// Draw calls per frame: one instanced draw per primitive, one for the world batch and one
// for the UI, whatever the size of the hospital.
// Owns its GL objects; the caller keeps the context current and alive longer than it.
// With an off-screen size it draws into its own framebuffer (screenshots, tests);
// otherwise into the window's.
class GlRenderer : public IRenderer {
public:
    GlRenderer() = default;
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    bool Initialize(const FontAtlas& atlas) override;
    void Draw(const FrameList& frame) override;
    bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) override;
    [[nodiscard]] int DrawCallCount() const override { return _drawCalls; }
    void ForgetContext() override;
    void Finish() override {
        if (!_contextGone) glFinish();
    }

    // Draws into a framebuffer of its own from now on; false (after a log line) when the
    // driver refuses it. Pixels, both above 0.
    bool UseOffscreenTarget(int width, int height);

    // The world's share of the target's pixels each way (WorldResolution decides it), from
    // WorldResolution::kLowest to 1: below 1 the world is drawn into a smaller texture and
    // stretched over the screen, and the UI is drawn on top at every pixel.
    void SetWorldScale(float scale);
    [[nodiscard]] float WorldScale() const { return _worldScale; }

private:
    struct MeshBuffers {
        GLuint vao = 0;
        GLuint vertices = 0;
        GLuint instances = 0;
        GLsizei vertexCount = 0;
    };
    void DrawMeshes(const FrameList& frame, const std::array<std::vector<MeshInstance>, kPrimitiveCount>& batches);
    void DrawQuads(const std::vector<QuadVertex>& quads, const Matrix4& matrix, bool depthTest);
    bool BindWorldTarget(int width, int height); // false: drawing at full scale from now on
    void CopyWorldToTarget();

    GLuint _meshProgram = 0;
    GLuint _quadProgram = 0;
    std::array<MeshBuffers, kPrimitiveCount> _meshes{};
    GLuint _quadVao = 0;
    GLuint _quadBuffer = 0;
    GLuint _atlasTexture = 0;
    GLuint _framebuffer = 0; // 0: the window's
    GLuint _colorBuffer = 0;
    GLuint _depthBuffer = 0;
    float _worldScale = 1.0f;
    GLuint _copyProgram = 0; // made with the first scaled frame
    GLuint _worldTarget = 0;
    GLuint _worldColor = 0; // texture
    GLuint _worldDepth = 0;
    int _worldWidth = 0; // pixels of the world texture
    int _worldHeight = 0;
    int _width = 0; // pixels of the last Draw
    int _height = 0;
    int _drawCalls = 0;
    bool _drawn = false;
    bool _contextGone = false; // ForgetContext was called: every name above is stale
};
