/*
 * Turns the world into a FrameList and passes it to the current back-end. Create initialises the
 * renderer with the atlas before constructing the system, and ReplaceRenderer reuses that atlas.
 * On each Render, BuildFrame refills _frame, the back-end draws it and the overlay follows;
 * RedrawLastFrame repeats the drawing from the kept _frame.
 */
#include "render/RenderSystem.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/visual/Camera.h"
#include "platform/ads/IAdMediation.h"
#include "render/NullRenderer.h"

// The `atlas` parameter is null once moved from, so the batchers take *_atlas, and that member
// must stay declared ahead of them.
RenderSystem::RenderSystem(std::unique_ptr<IRenderer> renderer, std::unique_ptr<FontAtlas> atlas)
    : _renderer(std::move(renderer)), _atlas(std::move(atlas)), _sceneBatcher(*_atlas), _uiBatcher(*_atlas),
      _adOverlay(*_atlas) {}

std::unique_ptr<RenderSystem> RenderSystem::Create(std::unique_ptr<IRenderer> renderer) {
    auto atlas = std::make_unique<FontAtlas>();
    atlas->Load();
    if (!renderer->Initialize(*atlas)) {
        Debug::LogError("Renderer: the graphics back-end did not start; nothing can be drawn");
        return nullptr;
    }
    return std::make_unique<RenderSystem>(std::move(renderer), std::move(atlas));
}

bool RenderSystem::ReplaceRenderer(std::unique_ptr<IRenderer> renderer) {
    _renderer.reset();
    if (renderer->Initialize(*_atlas)) {
        _renderer = std::move(renderer);
        return true;
    }
    Debug::LogError("Renderer: the new graphics back-end did not start; nothing is drawn from now on");
    // _renderer has been empty since the reset and Render calls it unchecked, so a do-nothing
    // back-end takes its place.
    _renderer = std::make_unique<NullRenderer>();
    return false;
}

// Points the way the light travels, downwards as y is negative: about (0.29, -0.84, 0.46) once
// normalised.
Vector3 RenderSystem::LightDirection() { return glm::normalize(Vector3(0.35f, -1.0f, 0.55f)); }

void RenderSystem::SetScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) return; // a minimised window keeps the last size
    _screenSize = {static_cast<float>(width), static_cast<float>(height)};
}

void RenderSystem::BuildFrame(World& world, FrameList& frame) const {
    frame.Clear();
    frame.screenSize = _screenSize;
    frame.lightDirection = LightDirection();
    const Scene& scene = world.GetScene();
    if (const Camera* camera = Camera::Main(scene)) {
        frame.hasCamera = true;
        frame.clearColor = {camera->backgroundColor.r, camera->backgroundColor.g, camera->backgroundColor.b, 1.0f};
        frame.viewProjection = camera->ViewProjection(_screenSize);
        _sceneBatcher.Build(scene, *camera, frame);
    } else {
        frame.clearColor = {0.12f, 0.14f, 0.18f, 1.0f}; // the loading scene has no camera: a dark backdrop
    }
    _uiBatcher.Build(scene, frame);
    if (const IAdMediation* ads = world.Service<IAdMediation>()) _adOverlay.Build(*ads, _screenSize, frame.ui);
}

void RenderSystem::Render(World& world) {
    // A bare pointer: this world must still exist when RedrawLastFrame hands it to an overlay.
    _lastWorld = &world;
    BuildFrame(world, _frame);
    _renderer->Draw(_frame);
    if (_overlay) _overlay->DrawOverlay(world, _screenSize, true);
}

// Before the first Render _lastWorld is null, so the overlay is skipped.
void RenderSystem::RedrawLastFrame() {
    _renderer->Draw(_frame);
    if (_overlay && _lastWorld) _overlay->DrawOverlay(*_lastWorld, _screenSize, false);
}
