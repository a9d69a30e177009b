#pragma once
#include <string>

struct GLFWwindow;

// A GLFW window with an OpenGL 3.3 core context, current on the calling thread from Open
// on. A hidden one serves screenshots and tests. Owns the window and GLFW itself.
class GlfwWindow {
public:
    GlfwWindow() = default;
    ~GlfwWindow();
    GlfwWindow(const GlfwWindow&) = delete;
    GlfwWindow& operator=(const GlfwWindow&) = delete;

    // Size in screen coordinates; false (after a log line saying why) without a display or GL 3.3.
    bool Open(int width, int height, const std::string& title, bool visible);
    [[nodiscard]] GLFWwindow* Handle() const { return _window; }
    [[nodiscard]] bool ShouldClose() const;
    void SwapBuffers();
    void FramebufferSize(int& width, int& height) const; // pixels

    [[nodiscard]] const std::string& LastError() const { return _lastError; }

private:
    GLFWwindow* _window = nullptr;
    bool _glfwStarted = false;
    std::string _lastError;
};
