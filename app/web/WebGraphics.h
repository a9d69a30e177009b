#pragma once
#include <memory>

class World;
class RenderSystem;
class FrameCapture;
class GlRenderer;

// What the browser draws and plays: a WebGL2 context on the page's canvas, the render
// system drawing the world into it (added to the world last, so it draws after everything
// else of the frame), the screen capture, and the music through the toolchain's OpenAL.
// Without WebGL2 the game runs on undrawn, as headless, and still plays and saves.
// Owns the capture; the world owns the render system and the music player, and the page
// keeps the context for its lifetime (the game is never torn down while the page lives).
class WebGraphics {
public:
    ~WebGraphics();
    WebGraphics(const WebGraphics&) = delete;
    WebGraphics& operator=(const WebGraphics&) = delete;

    // Call before the first scene loads. Null after one log line when the canvas gives no
    // WebGL2 context or the renderer does not start; the music is started either way.
    static std::unique_ptr<WebGraphics> Open(World& world, const char* canvasSelector);
    // The music alone, for a page that cannot draw.
    static void StartMusic(World& world);

    // Drawing-buffer pixels of the canvas; ignored while either is 0.
    void SetScreenSize(int width, int height);

    // The world's share of the canvas's pixels each way (the HUD keeps them all); kept across
    // a lost context for the renderer that follows.
    void SetWorldScale(float scale);
    [[nodiscard]] float WorldScale() const { return _worldScale; }

    // Phones take the graphics context away (a tab in the background, a GPU reset) and give
    // it back empty: drawing pauses meanwhile and a new renderer starts on the returned one.
    [[nodiscard]] bool ContextLost() const { return _lost; }
    [[nodiscard]] int ContextRestores() const { return _restores; }

private:
    WebGraphics() = default;
    void OnContextLost();
    void OnContextRestored();

    RenderSystem* _render = nullptr; // owned by the world
    GlRenderer* _gl = nullptr;       // the render system's current back-end
    float _worldScale = 1.0f;
    std::unique_ptr<FrameCapture> _capture;
    World* _world = nullptr; // holds _capture as its IScreenCapture service
    bool _lost = false;
    int _restores = 0; // contexts given back so far
};
