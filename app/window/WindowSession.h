#pragma once
#include <memory>

#include "app/GameHost.h"
#include "app/window/DevPanel.h"
#include "render/FrameCapture.h"
#include "render/GlfwWindow.h"

class GlRenderer;
class MusicPlayer;
class RenderSystem;

// One game with something to draw on: the host, a GLFW window with its GL context, the
// render system added last to the world (so it draws after everything else of the frame),
// the screen capture installed for UtilScript::TakeSS, the music player (in the world) and
// the developer panel. The ad network leaves closing its full-screen ads to the player
// (unless the options say nobody will press the close control).
// Owns them all; destroys the world and the panel before the window, since their GL objects
// need the context.
class WindowSession {
public:
    struct Options {
        HostOptions host;
        int width = 540; // window size in screen coordinates, or off-screen pixels
        int height = 960;
        bool visible = true;         // false: a hidden window drawing off-screen at width x height
        bool music = true;           // screenshots stay silent
        bool devPanelOpen = false;   // the developer panel shows from the first frame
        bool playerClosesAds = true; // false: full-screen ads close themselves, as headless (a bot plays)
    };

    ~WindowSession();
    // Null after writing why to the log (no display, no GL 3.3, no first scene).
    static std::unique_ptr<WindowSession> Open(const Options& options, std::string& error);

    [[nodiscard]] GameHost& Host() { return *_host; }
    [[nodiscard]] GlfwWindow& Window() { return _window; }
    [[nodiscard]] RenderSystem& Render() { return *_render; }
    [[nodiscard]] FrameCapture& Capture() { return *_capture; }
    [[nodiscard]] DevPanel& Panel() { return _panel; }

    // Tells the renderer and the UI the size of what is drawn on (pixels).
    void SetScreenSize(int width, int height);

private:
    WindowSession() = default;

    GlfwWindow _window; // declared first: destroyed last
    DevPanel _panel;    // after the window: shut down before it
    std::unique_ptr<GameHost> _host;
    RenderSystem* _render = nullptr; // owned by the host's world
    std::unique_ptr<FrameCapture> _capture;
};
