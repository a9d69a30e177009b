#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "app/GameHost.h"
#include "app/web/WebAudio.h"
#include "app/web/WebGraphics.h"
#include "app/web/WebTestHook.h"
#include "app/web/WebTouch.h"
#include "engine/core/Log.h"
#include "engine/ui/UiSystem.h"
#include "render/WorldResolution.h"

// The browser's clinic: one GameHost ticked by the page's animation frames. The browser
// gives no blocking loop, so main returns and the frame callback carries the game.

namespace {
constexpr float kLongestFrame = 0.1f; // seconds: after a stall the game slows down instead of jumping
constexpr const char* kCanvas = "#canvas";

// The page's clock, stopped while the page is hidden, so the cafe's real-time waits
// do not all end at once when the player comes back.
class PageClock : public IRealClock {
public:
    double Now() override { return Seconds(); }
    void Hide() { _hiddenAt = emscripten_get_now(); }
    void Show() {
        if (_hiddenAt >= 0.0) _hiddenTotal += emscripten_get_now() - _hiddenAt;
        _hiddenAt = -1.0;
    }
    [[nodiscard]] double Seconds() const {
        const double now = _hiddenAt >= 0.0 ? _hiddenAt : emscripten_get_now();
        return (now - _hiddenTotal) / 1000.0;
    }

private:
    double _hiddenAt = -1.0;   // ms of the page's clock when it was hidden; negative while shown
    double _hiddenTotal = 0.0; // ms spent hidden so far
};

struct WebGame {
    std::unique_ptr<GameHost> host;
    std::unique_ptr<WebGraphics> graphics; // null: the page cannot draw, the game plays on
    PageClock clock;
    double lastFrame = 0.0; // seconds on the page clock
    WorldResolution resolution; // the world's pixels, from how long frames take
    int width = 0;          // drawing-buffer pixels last told to the UI and the renderer
    int height = 0;
    bool stopped = false; // the page stopped the game for good (another tab plays, or an error screen)
    bool hidden = false;  // the page is hidden: the world holds a "page hidden" pause
    bool blurred = false; // the page lost the focus: the world holds a "page focus" pause
};

WebGame& Game() {
    static WebGame game; // lives as long as the page
    return game;
}

// The page sizes the canvas to the screen at the device's pixel ratio; the UI and the
// renderer follow its drawing buffer.
void FollowCanvasSize(WebGame& game) {
    int width = 0, height = 0;
    emscripten_get_canvas_element_size(kCanvas, &width, &height);
    if (width <= 0 || height <= 0 || (width == game.width && height == game.height)) return;
    game.width = width;
    game.height = height;
    if (game.graphics) game.graphics->SetScreenSize(width, height);
    if (auto* ui = game.host->GetWorld().GetSystem<UiSystem>())
        ui->SetScreenSize(static_cast<float>(width), static_cast<float>(height));
}

void Frame() {
    WebGame& game = Game();
    FollowCanvasSize(game);
    const double now = game.clock.Seconds();
    const float dt = std::min(static_cast<float>(now - game.lastFrame), kLongestFrame);
    // Slow frames on a big screen are mostly pixels: draw fewer of the world's until they keep up.
    if (game.graphics)
        if (const std::optional<float> scale = game.resolution.AddFrame(now - game.lastFrame))
            game.graphics->SetWorldScale(*scale);
    game.lastFrame = now;
    game.host->Tick(dt);
    WebTestHookFrame();
}

// A hidden page stops the frame loop; on return the clock skips the hidden time, so game
// time goes on from where it stopped.
EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    WebGame& game = Game();
    if (game.stopped) return EM_TRUE;
    World& world = game.host->GetWorld();
    if (event->hidden == game.hidden) return EM_TRUE;
    game.hidden = event->hidden;
    if (event->hidden) {
        game.clock.Hide();
        world.Pause("page hidden");
        emscripten_pause_main_loop();
        SuspendPageAudio();
    } else {
        ResumePageAudio();
        game.clock.Show();
        game.lastFrame = game.clock.Seconds();
        world.Resume("page hidden");
        emscripten_resume_main_loop();
    }
    return EM_TRUE;
}

// A page that lost the focus (another window or app in front) pauses the game but keeps drawing it.
EM_BOOL OnFocusChange(int eventType, const EmscriptenFocusEvent*, void*) {
    WebGame& game = Game();
    if (game.stopped) return EM_TRUE;
    const bool blurred = eventType == EMSCRIPTEN_EVENT_BLUR;
    if (blurred == game.blurred) return EM_TRUE;
    game.blurred = blurred;
    if (blurred)
        game.host->GetWorld().Pause("page focus");
    else
        game.host->GetWorld().Resume("page focus");
    return EM_TRUE;
}

// clang-format off
EM_JS(void, ClinicModuleStarted, (), {
    if (Module.onClinicStarted) Module.onClinicStarted();
});
// clang-format on
} // namespace

// The page stops the game when another tab takes it over or its error screen shows: no
// frame runs again, so nothing more is written. Every save was written when it was made
// (localStorage is synchronous), so what this tab did is all kept.
extern "C" EMSCRIPTEN_KEEPALIVE void clinic_page_stop() {
    WebGame& game = Game();
    if (game.stopped) return;
    game.stopped = true;
    emscripten_pause_main_loop();
    SuspendPageAudio();
    Debug::Log("clinic: stopped by the page; no more frames or saves from this tab");
}

extern "C" EMSCRIPTEN_KEEPALIVE int clinic_page_stopped() { return Game().stopped ? 1 : 0; }

int main() {
    WebGame& game = Game();
    HostOptions options;
    options.assetRoot = "/assets"; // the packed assets, mounted where the page's data file puts them
    game.host = std::make_unique<GameHost>(options);
    game.host->GetWorld().SetRealClock(&game.clock);
    game.graphics = WebGraphics::Open(game.host->GetWorld(), kCanvas);
    FollowCanvasSize(game); // the first scene lays out and draws at the canvas's size
    if (!game.host->Start()) {
        Debug::LogError("clinic: the first scene did not load; see the lines above");
        return 1;
    }
    InstallWebTouch(game.host->GetWorld());
    InstallWebTestHook(*game.host, game.graphics.get());
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnFocusChange);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnFocusChange);
    game.lastFrame = game.clock.Seconds();
    ClinicModuleStarted();
    // 0: the browser's own frame rate (requestAnimationFrame); false: main returns at once.
    emscripten_set_main_loop(Frame, 0, false);
    return 0;
}
