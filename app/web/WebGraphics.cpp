#include "app/web/WebGraphics.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "platform/IScreenCapture.h"
#include "platform/audio/MusicPlayer.h"
#include "render/FrameCapture.h"
#include "render/GlRenderer.h"
#include "render/RenderSystem.h"

namespace {
// clang-format off
// Browsers keep an AudioContext suspended until the player touches the page. The toolchain
// resumes it on touchstart, which mobile Chrome does not count as a gesture; touchend,
// pointerup, click and keydown do. Listening on the document in the capture phase sees the
// touch even though the game's own handlers stop it there.
EM_JS(void, ClinicResumeAudioOnGesture, (), {
    const events = ["touchend", "pointerup", "click", "keydown"];
    const resume = function() {
        let waiting = false;
        for (const id in AL.contexts) {
            const audio = AL.contexts[id] && AL.contexts[id].audioCtx;
            if (audio && audio.state === "suspended") { audio.resume(); waiting = true; }
        }
        if (!waiting) events.forEach(function(e) { document.removeEventListener(e, resume, true); });
    };
    events.forEach(function(e) { document.addEventListener(e, resume, true); });
});
// clang-format on
} // namespace

WebGraphics::~WebGraphics() {
    if (_world && _world->Service<IScreenCapture>() == _capture.get()) _world->SetService<IScreenCapture>(nullptr);
}

std::unique_ptr<WebGraphics> WebGraphics::Open(World& world, const char* canvasSelector) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2; // WebGL2 is OpenGL ES 3.0, what the shaders are written for
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE; // opaque like the desktop window: blended UI leaves partial alpha behind
    attributes.depth = EM_TRUE;
    attributes.antialias = EM_TRUE;
    // The browser keeps showing the last presented frame, so screenshots of the page see
    // the game without the cost of a preserved buffer on phones.
    attributes.preserveDrawingBuffer = EM_FALSE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(canvasSelector, &attributes);
    if (context <= 0) {
        Debug::LogError("Renderer: the canvas '{}' gives no WebGL2 context; the game runs on without drawing",
                        canvasSelector);
        StartMusic(world);
        return nullptr;
    }
    emscripten_webgl_make_context_current(context);

    std::unique_ptr<WebGraphics> graphics(new WebGraphics());
    auto gl = std::make_unique<GlRenderer>();
    GlRenderer* backEnd = gl.get();
    std::unique_ptr<RenderSystem> render = RenderSystem::Create(std::move(gl));
    if (!render) {
        Debug::LogError("Renderer: WebGL2 is there but the renderer did not start; the game runs on without drawing");
        emscripten_webgl_destroy_context(context);
        StartMusic(world);
        return nullptr;
    }
    graphics->_render = &world.AddSystem(std::move(render));
    graphics->_gl = backEnd;
    // Handling the loss (EM_TRUE: the default prevented) is what lets the browser give it back.
    emscripten_set_webglcontextlost_callback(canvasSelector, graphics.get(), EM_TRUE,
                                             [](int, const void*, void* self) -> EM_BOOL {
                                                 static_cast<WebGraphics*>(self)->OnContextLost();
                                                 return EM_TRUE;
                                             });
    emscripten_set_webglcontextrestored_callback(canvasSelector, graphics.get(), EM_TRUE,
                                                 [](int, const void*, void* self) -> EM_BOOL {
                                                     static_cast<WebGraphics*>(self)->OnContextRestored();
                                                     return EM_TRUE;
                                                 });
    StartMusic(world);
    graphics->_capture = std::make_unique<FrameCapture>(*graphics->_render);
    graphics->_world = &world;
    world.SetService<IScreenCapture>(graphics->_capture.get());
    return graphics;
}

void WebGraphics::StartMusic(World& world) {
    // Opening never waits for the player: the source plays into a suspended context,
    // which the first gesture resumes.
    MusicPlayer& music = world.AddSystem(std::make_unique<MusicPlayer>());
    if (!music.Open()) return;
    ClinicResumeAudioOnGesture();
    if (SoundBoard* board = world.Service<SoundBoard>()) music.OpenEffects(*board);
}

void WebGraphics::OnContextLost() {
    _lost = true;
    _render->Renderer().ForgetContext();
    Debug::LogWarning(
        "Renderer: the browser took the graphics context away; the game goes on undrawn until it is back");
}

void WebGraphics::OnContextRestored() {
    _lost = false;
    ++_restores;
    // Every buffer, texture and shader of the old renderer went with the old context.
    auto gl = std::make_unique<GlRenderer>();
    GlRenderer* backEnd = gl.get();
    if (_render->ReplaceRenderer(std::move(gl))) {
        _gl = backEnd;
        _gl->SetWorldScale(_worldScale);
        Debug::Log("Renderer: the graphics context is back; drawing again");
    }
}

void WebGraphics::SetScreenSize(int width, int height) {
    if (_render) _render->SetScreenSize(width, height);
}

void WebGraphics::SetWorldScale(float scale) {
    _worldScale = scale;
    if (_gl) _gl->SetWorldScale(scale);
}
