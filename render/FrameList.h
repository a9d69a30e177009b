#pragma once
#include <array>
#include <vector>

#include "engine/core/Math.h"

// The unit meshes every shape is drawn from; composites are several of them.
enum class Primitive { Cube, Cylinder, Sphere };
inline constexpr int kPrimitiveCount = 3;

// One copy of a unit mesh: the whole batch of a primitive is one instanced draw.
struct MeshInstance {
    Matrix4 model{1.0f};   // unit mesh to world, metres
    glm::vec4 color{1.0f}; // linear RGBA, 0..1
};

// A corner of a textured, tinted triangle; six make a quad. The texture is the font atlas,
// whose white patch and soft disc serve plain rectangles and ground shadows.
struct QuadVertex {
    Vector3 position{0.0f}; // world metres, or screen pixels for the UI batch
    Vector2 uv{0.0f};       // atlas texture coordinates, 0..1
    glm::vec4 color{1.0f};  // multiplied with the atlas coverage
};

// Everything one frame draws, in drawing order: the lit meshes, then the world batch (ground
// shadows, world-space canvases and labels, blended over the meshes), then the figures (people
// are drawn after the labels, so a name or a price never covers a head), then the UI batch
// over everything. Built by the RenderSystem from the scene, drawn by an IRenderer; plain data,
// so a frame can be checked without a GPU.
struct FrameList {
    Vector2 screenSize{1.0f}; // pixels
    glm::vec4 clearColor{0.0f, 0.0f, 0.0f, 1.0f};
    bool hasCamera = false;                    // without a camera only the background and the UI are drawn
    Matrix4 viewProjection{1.0f};              // world to clip space
    Vector3 lightDirection{0.0f, -1.0f, 0.0f}; // unit, the way the light travels
    std::array<std::vector<MeshInstance>, kPrimitiveCount> meshes;
    std::vector<QuadVertex> world; // depth-tested against the meshes, not written
    std::array<std::vector<MeshInstance>, kPrimitiveCount> figures; // lit like the meshes, after the world batch
    std::vector<QuadVertex> ui;    // screen pixels, origin bottom-left

    // What went into the batches, for `clinic screenshot --stats` and for tests that check
    // nothing of the scene was dropped on the way.
    std::vector<int> drawnVisuals; // instance ids of the Visuals drawn, in drawing order
    int labels = 0;                // world labels with text
    int bursts = 0;                // particle bursts playing
    int uiElements = 0;            // images and texts of canvases, screen and world space
    int cutWalls = 0;              // walls cut down because they stood between the camera and the player

    void Clear() {
        for (auto& list : meshes) list.clear();
        for (auto& list : figures) list.clear();
        world.clear();
        ui.clear();
        drawnVisuals.clear();
        labels = bursts = uiElements = cutWalls = 0;
        hasCamera = false;
    }
    [[nodiscard]] size_t MeshCount() const {
        size_t count = 0;
        for (size_t i = 0; i < meshes.size(); ++i) count += meshes[i].size() + figures[i].size();
        return count;
    }
    // The draw calls of a batching back-end: one per non-empty batch, the world batch only
    // with a camera to see it through. The GL back-end makes exactly these.
    [[nodiscard]] int DrawCalls() const {
        int calls = 0;
        for (const auto& list : meshes) calls += list.empty() ? 0 : 1;
        if (hasCamera && !world.empty()) ++calls;
        for (const auto& list : figures) calls += list.empty() ? 0 : 1;
        if (!ui.empty()) ++calls;
        return calls;
    }
};
