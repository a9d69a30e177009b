#include <GLFW/glfw3.h>

#include <chrono>
#include <iostream>

#include "app/FrontEnd.h"
#include "app/window/WindowSession.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "game/boot/UtilScript.h"

namespace {

constexpr float kLongestFrame = 0.1f; // seconds: after a stall (a dragged window) the game slows down instead of jumping

// The wall clock of a window run: the cafe's real-time delay waits for real seconds.
class WallClock : public IRealClock {
public:
    double Now() override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - _start).count();
    }

private:
    std::chrono::steady_clock::time_point _start = std::chrono::steady_clock::now();
};

// What the GLFW callbacks need; GLFW hands it back through the window's user pointer.
struct WindowInput {
    WindowSession* session = nullptr;
    bool mouseDown = false;
    bool captureRequested = false;
};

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

void OnMouseButton(GLFWwindow* window, int button, int action, int) {
    if (button != GLFW_MOUSE_BUTTON_LEFT) return;
    auto* state = static_cast<WindowInput*>(glfwGetWindowUserPointer(window));
    InputSystem* input = Input(window);
    if (!input) return;
    // The mouse is finger 0: press, drag, release.
    if (action == GLFW_PRESS) {
        input->PressFinger(0, CursorPixels(window));
        state->mouseDown = true;
    } else if (action == GLFW_RELEASE && state->mouseDown) {
        input->ReleaseFinger(0);
        state->mouseDown = false;
    }
}

void OnCursorMove(GLFWwindow* window, double, double) {
    auto* state = static_cast<WindowInput*>(glfwGetWindowUserPointer(window));
    if (!state->mouseDown) return;
    if (InputSystem* input = Input(window)) input->MoveFinger(0, CursorPixels(window));
}

void OnKey(GLFWwindow* window, int key, int, int action, int) {
    auto* state = static_cast<WindowInput*>(glfwGetWindowUserPointer(window));
    if (key == GLFW_KEY_F12 && action == GLFW_PRESS) state->captureRequested = true;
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
    glfwSetFramebufferSizeCallback(window, OnFramebufferSize);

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
            UtilScript::TakeSS();
        }
        session->Window().SwapBuffers();
        // The swap interval paces the loop to the display; the game's own target rate caps it lower.
        const int fps = world.TargetFrameRate();
        if (fps > 0)
            while (glfwGetTime() - now < 1.0 / fps - 0.002 && !session->Window().ShouldClose()) glfwWaitEventsTimeout(0.001);
    }
    world.SetRealClock(nullptr);
    return 0;
}
