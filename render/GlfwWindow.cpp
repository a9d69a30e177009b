/*
 * Opens a GLFW window with an OpenGL 3.3 core context and passes on its size, close request and
 * buffer swap. Open must succeed before any GL call is made. Without a window the other methods do
 * nothing or report a closed, empty one.
 */
#include "render/GlfwWindow.h"

#include <GLFW/glfw3.h>

#include "engine/core/Log.h"

namespace {
std::string g_glfwError; // GLFW reports through a plain callback; the last message is kept for Open
// Copies the text, since GLFW's pointer is valid just during the callback.
void OnGlfwError(int, const char* description) { g_glfwError = description ? description : "unknown GLFW error"; }
} // namespace

GlfwWindow::~GlfwWindow() {
    // The window goes before GLFW itself, also when GLFW started but no window could be made.
    if (_window) glfwDestroyWindow(_window);
    if (_glfwStarted) glfwTerminate();
}

bool GlfwWindow::Open(int width, int height, const std::string& title, bool visible) {
    // Set before glfwInit so that a failure to start leaves its reason in g_glfwError.
    glfwSetErrorCallback(OnGlfwError);
    if (!glfwInit()) {
        _lastError = "no display for a window (" + g_glfwError + ")";
        Debug::LogError("Window: {}", _lastError);
        return false;
    }
    _glfwStarted = true;
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    glfwWindowHint(GLFW_VISIBLE, visible ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_SAMPLES, 4); // smooths the low-poly edges; ignored where unsupported
    _window = glfwCreateWindow(width, height, title.c_str(), nullptr, nullptr);
    if (!_window) {
        _lastError = "no OpenGL 3.3 core context (" + g_glfwError + ")";
        Debug::LogError("Window: {}", _lastError);
        return false;
    }
    glfwMakeContextCurrent(_window);
    // Waits for one screen refresh per swap, which needs the context made current above.
    glfwSwapInterval(1);
    return true;
}

// No window counts as closed, so a loop waiting on this ends.
bool GlfwWindow::ShouldClose() const { return !_window || glfwWindowShouldClose(_window); }

void GlfwWindow::SwapBuffers() {
    if (_window) glfwSwapBuffers(_window);
}

void GlfwWindow::FramebufferSize(int& width, int& height) const {
    width = height = 0;
    if (_window) glfwGetFramebufferSize(_window, &width, &height);
}
