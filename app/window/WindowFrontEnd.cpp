#include <GLFW/glfw3.h>

#include <chrono>
#include <iostream>

#include "app/FrontEnd.h"
#include "app/window/WindowSession.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "game/boot/UtilScript.h"
#include "platform/ads/IAdMediation.h"
#include "render/AdOverlay.h"
#include "render/RenderSystem.h"

namespace {

constexpr const char* kFocusPause = "window focus";
constexpr float kLongestFrame =
    0.1f; // seconds: after a stall (a dragged window) the game slows down instead of jumping

// The wall clock of a window run: the cafe's real-time delay waits for real seconds.
class WallClock : public IRealClock {
public:
    double Now() override { return std::chrono::duration<double>(std::chrono::steady_clock::now() - _start).count(); }

private:
    std::chrono::steady_clock::time_point _start = std::chrono::steady_clock::now();
};

// What the GLFW callbacks need; GLFW hands it back through the window's user pointer.
struct WindowInput {
    WindowSession* session = nullptr;
    bool mouseDown = false; // finger 0 is down in the game
    bool captureRequested = false;
    bool focusPaused = false; // the game holds a pause for the window being in the background
};

WindowInput& State(GLFWwindow* window) { return *static_cast<WindowInput*>(glfwGetWindowUserPointer(window)); }

InputSystem* Input(GLFWwindow* window) {
    auto* state = static_cast<WindowInput*>(glfwGetWindowUserPointer(window));
    return state->session->Host().GetWorld().GetSystem<InputSystem>();
}

// GLFW gives the cursor in screen coordinates from the top-left; the engine wants
// framebuffer pixels from the bottom-left.
Vector2 CursorPixels(GLFWwindow* window) {
    double x = 0, y = 0;
    glfwGetCursorPos(window, &x, &y);
    int windowW = 1, windowH = 1, pixelsW = 1, pixelsH = 1;
    glfwGetWindowSize(window, &windowW, &windowH);
    glfwGetFramebufferSize(window, &pixelsW, &pixelsH);
    const float sx = windowW > 0 ? static_cast<float>(pixelsW) / static_cast<float>(windowW) : 1.0f;
    const float sy = windowH > 0 ? static_cast<float>(pixelsH) / static_cast<float>(windowH) : 1.0f;
    return {static_cast<float>(x) * sx, static_cast<float>(pixelsH) - static_cast<float>(y) * sy};
}

// A press goes to the first that wants it: the developer panel, the ad network's overlay
// (close control, the ad itself, the banner), then the game as finger 0. GLFW reports
// touch screens as this same mouse.
void OnMouseButton(GLFWwindow* window, int button, int action, int mods) {
    WindowInput& state = State(window);
    DevPanel& panel = state.session->Panel();
    panel.OnMouseButton(button, action, mods);
    if (button != GLFW_MOUSE_BUTTON_LEFT) return;
    InputSystem* input = Input(window);
    if (!input) return;
    if (action == GLFW_PRESS) {
        if (panel.WantsMouse() || state.mouseDown) return;
        const Vector2 point = CursorPixels(window);
        World& world = state.session->Host().GetWorld();
        if (IAdMediation* ads = world.Service<IAdMediation>();
            ads && AdOverlay::HandlePress(*ads, point, state.session->Render().ScreenSize()))
            return;
        input->PressFinger(0, point);
        state.mouseDown = true;
    } else if (action == GLFW_RELEASE && state.mouseDown) {
        input->ReleaseFinger(0); // a finger that started in the game ends there, even over the panel
        state.mouseDown = false;
    }
}

void OnCursorMove(GLFWwindow* window, double, double) {
    WindowInput& state = State(window);
    if (!state.mouseDown) return;
    if (InputSystem* input = Input(window)) input->MoveFinger(0, CursorPixels(window));
}

void OnScroll(GLFWwindow* window, double x, double y) { State(window).session->Panel().OnScroll(x, y); }

void OnChar(GLFWwindow* window, unsigned int codepoint) { State(window).session->Panel().OnChar(codepoint); }

void OnKey(GLFWwindow* window, int key, int scancode, int action, int mods) {
    WindowInput& state = State(window);
    DevPanel& panel = state.session->Panel();
    panel.OnKey(key, scancode, action, mods);
    if (action != GLFW_PRESS) return;
    if (key == GLFW_KEY_F1)
        panel.Toggle();
    else if (key == GLFW_KEY_F12 && !panel.WantsKeyboard())
        state.captureRequested = true;
}

// A window in the background pauses the game, as a phone does for an app it leaves.
// Window systems send focus as a state, not as pairs: a window is told it has focus when
// it first maps, and may hear the same news twice, so the pause is held at most once.
void OnFocus(GLFWwindow* window, int focused) {
    WindowInput& state = State(window);
    if (state.focusPaused == !focused) return;
    World& world = state.session->Host().GetWorld();
    state.focusPaused = !focused;
    if (focused)
        world.Resume(kFocusPause);
    else
        world.Pause(kFocusPause);
}

void OnFramebufferSize(GLFWwindow* window, int width, int height) {
    static_cast<WindowInput*>(glfwGetWindowUserPointer(window))->session->SetScreenSize(width, height);
}

} // namespace

int RunWindow(const std::vector<std::string>& args, std::ostream&, std::ostream& err) {
    if (!args.empty()) {
        err << "clinic: playing in a window takes no options, found '" << args.front() << "'\n";
        return 2;
    }
    WindowSession::Options options; // portrait 540 x 960, the player's own saved game
    std::string error;
    std::unique_ptr<WindowSession> session = WindowSession::Open(options, error);
    if (!session) {
        err << "clinic: cannot open the window: " << error << "\n";
        return 1;
    }
    WallClock clock;
    World& world = session->Host().GetWorld();
    world.SetRealClock(&clock);

    WindowInput input{session.get()};
    GLFWwindow* window = session->Window().Handle();
    glfwSetWindowUserPointer(window, &input);
    glfwSetMouseButtonCallback(window, OnMouseButton);
    glfwSetCursorPosCallback(window, OnCursorMove);
    glfwSetKeyCallback(window, OnKey);
    glfwSetScrollCallback(window, OnScroll);
    glfwSetCharCallback(window, OnChar);
    glfwSetFramebufferSizeCallback(window, OnFramebufferSize);
    glfwSetWindowFocusCallback(window, OnFocus);

    // Each frame: read the window's events, run one tick of the measured time (the render
    // step draws at its end), take a requested screenshot of that frame, then show it.
    // Every change is already in the save store, so closing needs no saving step.
    double last = glfwGetTime();
    while (!session->Window().ShouldClose()) {
        glfwPollEvents();
        const double now = glfwGetTime();
        const float dt = std::min(static_cast<float>(now - last), kLongestFrame);
        last = now;
        session->Host().Tick(dt);
        if (input.captureRequested) {
            input.captureRequested = false;
            UtilScript::TakeSS(session->Host().GetWorld());
        }
        session->Window().SwapBuffers();
        // The swap interval paces the loop to the display; the game's own target rate caps it lower.
        const int fps = world.TargetFrameRate();
        if (fps > 0)
            while (glfwGetTime() - now < 1.0 / fps - 0.002 && !session->Window().ShouldClose())
                glfwWaitEventsTimeout(0.001);
    }
    world.SetRealClock(nullptr);
    return 0;
}
