#pragma once
#include <memory>

#include "engine/core/WorldSystem.h"
#include "render/AdOverlay.h"
#include "render/FontAtlas.h"
#include "render/FrameList.h"
#include "render/IRenderer.h"
#include "render/IScreenOverlay.h"
#include "render/SceneBatcher.h"
#include "render/UiBatcher.h"

// Draws the world's scene in the frame's render step, the last step of World::Tick: builds
// a FrameList from the main camera, the visuals, labels, particle bursts and canvases, then
// the ad network's banners and shown ad over them, and hands it to the back-end; a screen
// overlay (the developer panel) is drawn last. Owns the back-end and the font atlas; the window owns the render
// system's graphics context and keeps it current on this thread.
class RenderSystem : public WorldSystem {
public:
    // The renderer must already be initialised with `atlas` (see Create).
    RenderSystem(std::unique_ptr<IRenderer> renderer, std::unique_ptr<FontAtlas> atlas);

    // Bakes the default font and initialises the renderer with it; null (after a log line)
    // when the renderer cannot start. A missing font only loses the text.
    static std::unique_ptr<RenderSystem> Create(std::unique_ptr<IRenderer> renderer);

    // Pixels of the target, both above 0; the window sets it when its framebuffer changes.
    void SetScreenSize(int width, int height);
    [[nodiscard]] Vector2 ScreenSize() const { return _screenSize; }

    void Render(World& world) override;
    // Builds the frame without drawing it (what Render hands to the back-end).
    void BuildFrame(World& world, FrameList& frame) const;
    // Draws the last built frame again, so its pixels can be read back right now.
    void RedrawLastFrame();

    // Drawn over every frame after the back-end, and again when the last frame is redrawn
    // for a capture; null for none. Not owned: the window keeps it alive while it is set.
    void SetScreenOverlay(IScreenOverlay* overlay) { _overlay = overlay; }

    // A new back-end in place of the current one, initialised with the same font atlas: the
    // browser's answer to a graphics context that was lost and given back, when every GL
    // object of the old back-end is gone. The old one goes first, so its deletions cannot
    // hit the new one's objects. False, drawing nothing from then on, when it does not start.
    bool ReplaceRenderer(std::unique_ptr<IRenderer> renderer);

    [[nodiscard]] IRenderer& Renderer() { return *_renderer; }
    [[nodiscard]] const FrameList& LastFrame() const { return _frame; }
    [[nodiscard]] const FontAtlas& Atlas() const { return *_atlas; }

    // Where the one light comes from: high, from the front left, so faces towards the
    // game's camera are lit and shadows fall back and right.
    static Vector3 LightDirection();

private:
    std::unique_ptr<IRenderer> _renderer;
    std::unique_ptr<FontAtlas> _atlas;
    SceneBatcher _sceneBatcher;
    UiBatcher _uiBatcher;
    AdOverlay _adOverlay;
    IScreenOverlay* _overlay = nullptr;
    World* _lastWorld = nullptr;         // the world of the last Render, for redraws
    FrameList _frame;                    // kept between frames, so its lists keep their memory
    Vector2 _screenSize{540.0f, 960.0f}; // pixels
};
