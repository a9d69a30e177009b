/*
 * Builds a playable session in dependency order: window and GL context, renderer, game host, then
 * the systems and services added to its world, and last the first scene. A failure in the window,
 * renderer, off-screen target or first scene fills the error text and returns null, and the
 * half-built session cleans up after itself. Music and the developer panel are optional, so the
 * game runs without them.
 */
#include "app/window/WindowSession.h"

#include "engine/core/Log.h"
#include "engine/ui/UiSystem.h"
#include "platform/audio/MusicPlayer.h"
#include "render/GlRenderer.h"
#include "render/RenderSystem.h"

// Members alone would be destroyed in reverse order, taking the capture before the host whose
// world still points to it; the explicit reset turns that round.
WindowSession::~WindowSession() {
    _host.reset(); // the render system's GL objects go while the context is still current
}

std::unique_ptr<WindowSession> WindowSession::Open(const Options& options, std::string& error) {
    std::unique_ptr<WindowSession> session(new WindowSession());
    if (!session->_window.Open(options.width, options.height, "Pocket Clinic", options.visible)) {
        error = session->_window.LastError();
        return nullptr;
    }
    auto renderer = std::make_unique<GlRenderer>();
    // Ownership moves into the render system on the next line, so this plain pointer is kept for
    // the off-screen call below.
    GlRenderer* gl = renderer.get();
    std::unique_ptr<RenderSystem> render = RenderSystem::Create(std::move(renderer));
    if (!render) {
        error = "the OpenGL renderer did not start";
        return nullptr;
    }
    if (!options.visible && !gl->UseOffscreenTarget(options.width, options.height)) {
        error = "no off-screen target of " + std::to_string(options.width) + " x " + std::to_string(options.height) +
                " pixels";
        return nullptr;
    }
    HostOptions hostOptions = options.host;
    // Overrides whatever the caller put in the host options.
    hostOptions.adsCloseWhenFinished = !options.playerClosesAds;
    session->_host = std::make_unique<GameHost>(hostOptions);
    World& world = session->_host->GetWorld();
    session->_render = &world.AddSystem(std::move(render));
    if (options.music) {
        MusicPlayer& music = world.AddSystem(std::make_unique<MusicPlayer>());
        if (music.Open()) music.OpenEffects(session->_host->Sounds());
    }
    if (session->_panel.Open(session->_window.Handle())) {
        session->_render->SetScreenOverlay(&session->_panel);
        session->_panel.SetVisible(options.devPanelOpen);
    }
    session->_capture = std::make_unique<FrameCapture>(*session->_render);
    world.SetService<IScreenCapture>(session->_capture.get()); // the world goes first: never dangles

    int width = options.width, height = options.height;
    // On a high-density display the framebuffer can exceed the window: 540 x 960 at scale 2 gives
    // 1080 x 1920 pixels.
    if (options.visible) session->_window.FramebufferSize(width, height);
    session->SetScreenSize(width, height);
    if (!session->_host->Start()) {
        error = "the scene '" + options.host.firstScene + "' did not load (see the log above)";
        return nullptr;
    }
    return session;
}

void WindowSession::SetScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) return; // minimised: keep the last layout
    _render->SetScreenSize(width, height);
    if (UiSystem* ui = _host->GetWorld().GetSystem<UiSystem>())
        ui->SetScreenSize(static_cast<float>(width), static_cast<float>(height));
}
