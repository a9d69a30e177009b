/*
 * Turns a FrameList into OpenGL draw calls and can read the result back. Initialize builds the
 * programs, one vertex layout per primitive, one for quads, and the atlas texture; it has to
 * succeed before the first Draw. Draw then sends the world through DrawMeshes and DrawQuads,
 * either straight into the target or into a smaller texture that is stretched over it, and puts
 * the UI on top. The passes share GL state, so each sets the depth and blend modes it needs and
 * DrawQuads hands depth writes back switched on. ReadPixels depends on the size and the drawn flag
 * that Draw leaves behind.
 */
#include "render/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "render/FontAtlas.h"
#include "render/GlShaders.h"
#include "render/MeshLibrary.h"
#include "render/WorldResolution.h"

namespace {
void* Offset(size_t bytes) { return reinterpret_cast<void*>(bytes); } // NOLINT: GL takes buffer offsets as pointers
} // namespace

GlRenderer::~GlRenderer() {
    // Names still at 0 are ignored by GL's delete calls, so this also holds for a renderer that
    // was never initialized, never drew scaled, or has forgotten its context.
    for (MeshBuffers& m : _meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vertices);
        glDeleteBuffers(1, &m.instances);
    }
    glDeleteVertexArrays(1, &_quadVao);
    glDeleteBuffers(1, &_quadBuffer);
    glDeleteTextures(1, &_atlasTexture);
    glDeleteFramebuffers(1, &_framebuffer);
    glDeleteRenderbuffers(1, &_colorBuffer);
    glDeleteRenderbuffers(1, &_depthBuffer);
    glDeleteFramebuffers(1, &_worldTarget);
    glDeleteTextures(1, &_worldColor);
    glDeleteRenderbuffers(1, &_worldDepth);
    glDeleteProgram(_copyProgram);
    glDeleteProgram(_meshProgram);
    glDeleteProgram(_quadProgram);
}

// Drops the names without deleting them: they belonged to the lost context, and in a new one the
// same numbers could name someone else's objects. Afterwards Draw returns at once and ReadPixels
// reports failure, because the drawn flag is cleared too.
void GlRenderer::ForgetContext() {
    _meshProgram = _quadProgram = 0;
    _meshes = {};
    _quadVao = _quadBuffer = _atlasTexture = 0;
    _framebuffer = _colorBuffer = _depthBuffer = 0;
    _copyProgram = _worldTarget = _worldColor = _worldDepth = 0;
    _worldWidth = _worldHeight = 0;
    _drawCalls = 0;
    _drawn = false;
    _contextGone = true;
}

bool GlRenderer::Initialize(const FontAtlas& atlas) {
    // Errors left by whoever used the context before (a renderer it replaces) are not ours.
    while (glGetError() != GL_NO_ERROR) {}
    _meshProgram = GlShaders::Build(GlShaders::kMeshVertex, GlShaders::kMeshFragment, "mesh");
    _quadProgram = GlShaders::Build(GlShaders::kQuadVertex, GlShaders::kQuadFragment, "quad");
    if (!_meshProgram || !_quadProgram) return false;

    // The index doubles as the Primitive value, so _meshes[i] and batch i of a FrameList mean the
    // same shape; DrawMeshes relies on that.
    for (int i = 0; i < kPrimitiveCount; ++i) {
        MeshBuffers& m = _meshes[static_cast<size_t>(i)];
        const std::vector<MeshVertex> vertices = MeshLibrary::Build(static_cast<Primitive>(i));
        m.vertexCount = static_cast<GLsizei>(vertices.size());
        glGenVertexArrays(1, &m.vao);
        glBindVertexArray(m.vao);
        glGenBuffers(1, &m.vertices);
        glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)), vertices.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        // glVertexAttribPointer records the buffer bound at this moment in the vertex array. The
        // vertex attributes must therefore be set before the instance buffer is bound below, or
        // they would read from the wrong buffer.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), Offset(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), Offset(offsetof(MeshVertex, normal)));
        glGenBuffers(1, &m.instances);
        glBindBuffer(GL_ARRAY_BUFFER, m.instances);
        // A mat4 attribute takes four locations, one per column, here 2 to 5. Column 2, for
        // example, goes to location 4 and starts 32 bytes into the matrix. The numbers must match
        // the layout lines of the mesh vertex shader.
        for (GLuint column = 0; column < 4; ++column) {
            glEnableVertexAttribArray(2 + column);
            glVertexAttribPointer(2 + column, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                                  Offset(offsetof(MeshInstance, model) + column * sizeof(glm::vec4)));
            // A divisor of 1 advances the attribute once per instance instead of once per vertex,
            // so all corners of a copy share its matrix and colour.
            glVertexAttribDivisor(2 + column, 1);
        }
        glEnableVertexAttribArray(6);
        glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance), Offset(offsetof(MeshInstance, color)));
        glVertexAttribDivisor(6, 1);
    }

    glGenVertexArrays(1, &_quadVao);
    glBindVertexArray(_quadVao);
    glGenBuffers(1, &_quadBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, _quadBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), Offset(offsetof(QuadVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), Offset(offsetof(QuadVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), Offset(offsetof(QuadVertex, color)));
    glBindVertexArray(0);

    glGenTextures(1, &_atlasTexture);
    glBindTexture(GL_TEXTURE_2D, _atlasTexture);
    // Atlas rows are tightly packed single bytes, while GL's default expects each row to start on
    // a multiple of 4 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (atlas.Pixels().empty()) {
        const uint8_t white = 255; // no font: plain rectangles and shadows still need coverage
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &white);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, FontAtlas::kWidth, FontAtlas::kHeight, 0, GL_RED, GL_UNSIGNED_BYTE,
                     atlas.Pixels().data());
    }
    // The default minifying filter wants mipmaps. With just level 0 uploaded the texture would
    // count as incomplete and not sample properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The error queue was emptied at the start, so an error found here was raised by the setup
    // above.
    return glGetError() == GL_NO_ERROR;
}

// Calling it again gives the same three objects new storage of the new size. Draw takes its
// viewport from the frame's screenSize and not from here, so the two sizes should agree.
bool GlRenderer::UseOffscreenTarget(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    if (!_framebuffer) {
        glGenFramebuffers(1, &_framebuffer);
        glGenRenderbuffers(1, &_colorBuffer);
        glGenRenderbuffers(1, &_depthBuffer);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, _colorBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, _depthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _colorBuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depthBuffer);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Debug::LogError("Renderer: the driver refuses an off-screen target of {} x {} pixels", width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return false;
    }
    return true;
}

void GlRenderer::Draw(const FrameList& frame) {
    if (_contextGone) return;
    _width = static_cast<int>(frame.screenSize.x);
    _height = static_cast<int>(frame.screenSize.y);
    _drawCalls = 0;
    // A 1280 x 720 frame at a scale of 0.9 gets a world of 1152 x 648. The lower bound of 1 keeps
    // a tiny or empty frame from asking for a texture without pixels.
    const int worldWidth = std::max(1, static_cast<int>(std::lround(static_cast<float>(_width) * _worldScale)));
    const int worldHeight = std::max(1, static_cast<int>(std::lround(static_cast<float>(_height) * _worldScale)));
    // BindWorldTarget comes last so that nothing is created for a frame without a camera or at
    // full scale. When it fails, the branch below binds the real target and the frame is still
    // drawn.
    const bool scaled = frame.hasCamera && _worldScale < 1.0f && BindWorldTarget(worldWidth, worldHeight);
    if (scaled) {
        glViewport(0, 0, worldWidth, worldHeight);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
        glViewport(0, 0, _width, _height);
    }
    glDisable(GL_CULL_FACE); // the camera mirrors x, and the low-poly meshes are cheap to draw both ways
    // glClear obeys the depth mask: with depth writes off, the old depths would stay and hide the
    // new frame.
    glDepthMask(GL_TRUE);
    glClearColor(frame.clearColor.r, frame.clearColor.g, frame.clearColor.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (frame.hasCamera) {
        // The order matters. Shadows and labels are tested against the depths of the meshes but
        // write none, so the figures drawn afterwards cover labels yet still disappear behind
        // walls.
        DrawMeshes(frame, frame.meshes);
        DrawQuads(frame.world, frame.viewProjection, true);
        DrawMeshes(frame, frame.figures);
    }
    // The copy overwrites the whole target, which is why a scaled frame does not clear it. The UI
    // has to follow, or the copy would wipe it out.
    if (scaled) CopyWorldToTarget();
    // Maps pixels to clip space with the origin at the bottom left: on a 1280 pixel wide screen x
    // = 0 becomes -1, 640 becomes 0 and 1280 becomes 1.
    const Matrix4 pixels = glm::ortho(0.0f, frame.screenSize.x, 0.0f, frame.screenSize.y, -1.0f, 1.0f);
    DrawQuads(frame.ui, pixels, false);
    glBindVertexArray(0);
    _drawn = true;
}

// Runs twice in a frame with a camera, for the meshes and for the figures. It needs depth writes
// on, which Draw sets and DrawQuads restores. Blending is off, so an instance's alpha does not
// make it see-through.
void GlRenderer::DrawMeshes(const FrameList& frame,
                            const std::array<std::vector<MeshInstance>, kPrimitiveCount>& batches) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glUseProgram(_meshProgram);
    glUniformMatrix4fv(glGetUniformLocation(_meshProgram, "uViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(frame.viewProjection));
    glUniform3fv(glGetUniformLocation(_meshProgram, "uLightDirection"), 1, glm::value_ptr(frame.lightDirection));
    for (size_t i = 0; i < _meshes.size(); ++i) {
        const std::vector<MeshInstance>& instances = batches[i];
        if (instances.empty()) continue;
        MeshBuffers& m = _meshes[i];
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.instances);
        // Replaces the whole store instead of updating it, so the driver can hand out fresh memory
        // while earlier draws still use the old. The figures reuse the buffers the meshes filled
        // moments before.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(MeshInstance)),
                     instances.data(), GL_STREAM_DRAW);
        glDrawArraysInstanced(GL_TRIANGLES, 0, m.vertexCount, static_cast<GLsizei>(instances.size()));
        ++_drawCalls;
    }
}

// Draws triangles in list order, so later quads blend over earlier ones. An empty list costs no
// draw call and leaves the GL state untouched.
void GlRenderer::DrawQuads(const std::vector<QuadVertex>& quads, const Matrix4& matrix, bool depthTest) {
    if (quads.empty()) return;
    if (depthTest)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE); // blended layers never hide what is drawn after them
    glEnable(GL_BLEND);
    // Alpha has its own factors so that it adds up as coverage: 0.5 over an opaque pixel gives 0.5
    // + 1 x 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(_quadProgram);
    glUniformMatrix4fv(glGetUniformLocation(_quadProgram, "uMatrix"), 1, GL_FALSE, glm::value_ptr(matrix));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _atlasTexture);
    glUniform1i(glGetUniformLocation(_quadProgram, "uAtlas"), 0);
    glBindVertexArray(_quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, _quadBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(QuadVertex)), quads.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(quads.size()));
    ++_drawCalls;
    // The figures and the next clear need depth writes, so they go back on here.
    glDepthMask(GL_TRUE);
}

// The value may not last: BindWorldTarget puts it back to 1 when the scaled path fails, and a
// later call with less than 1 tries that path again.
void GlRenderer::SetWorldScale(float scale) { _worldScale = std::clamp(scale, WorldResolution::kLowest, 1.0f); }

// Leaves the world framebuffer bound on success. On failure the caller must bind another target.
// Storage is reallocated just when the size changes, so a steady scale costs one bind per frame.
bool GlRenderer::BindWorldTarget(int width, int height) {
    if (!_copyProgram) _copyProgram = GlShaders::Build(GlShaders::kCopyVertex, GlShaders::kCopyFragment, "copy");
    if (!_copyProgram) {
        _worldScale = 1.0f; // the log said why; every pixel is drawn as before
        return false;
    }
    if (!_worldTarget) {
        glGenFramebuffers(1, &_worldTarget);
        glGenTextures(1, &_worldColor);
        glGenRenderbuffers(1, &_worldDepth);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, _worldTarget);
    if (width == _worldWidth && height == _worldHeight) return true;
    glBindTexture(GL_TEXTURE_2D, _worldColor);
    // Passing no data reserves the storage with undefined contents; Draw clears it before anything
    // is drawn.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindRenderbuffer(GL_RENDERBUFFER, _worldDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _worldColor, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _worldDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Debug::LogError(
            "Renderer: the driver refuses a world target of {} x {} pixels; drawing the world at full resolution",
            width, height);
        _worldScale = 1.0f;
        // A size of 0 x 0 matches no request, since Draw asks for at least 1 x 1, so the next
        // attempt allocates again instead of taking the early return.
        _worldWidth = _worldHeight = 0;
        return false;
    }
    _worldWidth = width;
    _worldHeight = height;
    return true;
}

void GlRenderer::CopyWorldToTarget() {
    // Stretches the world texture over the target with linear filtering. Depth test and blending
    // are off so that every pixel is replaced, whatever the target held before.
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glViewport(0, 0, _width, _height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(_copyProgram);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _worldColor);
    glUniform1i(glGetUniformLocation(_copyProgram, "uImage"), 0);
    glBindVertexArray(_quadVao); // the triangle's corners come from gl_VertexID; core GL still wants a VAO
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // Counted as well, so a scaled frame shows one draw call more than the same frame at full
    // scale.
    ++_drawCalls;
}

// Reads the target of the last Draw, at that frame's size. For the window this must happen before
// the buffers are swapped. Without a drawn frame it returns false and leaves the arguments alone.
bool GlRenderer::ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) {
    if (!_drawn || _width <= 0 || _height <= 0) return false;
    width = _width;
    height = _height;
    std::vector<uint8_t> bottomUp(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // GL reads the bottom row first; images store the top row first.
    const size_t row = static_cast<size_t>(width) * 4;
    rgba.resize(bottomUp.size());
    // Output row y comes from GL row height - 1 - y: in a 720 pixel high image, row 0 is copied
    // from row 719.
    for (int y = 0; y < height; ++y)
        std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(height - 1 - y) * row), row,
                    rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * row));
    // GL keeps an error until it is asked for, so one raised earlier, while drawing, makes this
    // return false too.
    return glGetError() == GL_NO_ERROR;
}
