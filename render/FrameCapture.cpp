/*
 * Saves the last frame as a PNG. The capture has the renderer draw that frame again, reads the
 * pixels back and passes them to WritePng, which makes them opaque and encodes them. Each step
 * that fails logs the path and returns false.
 */
#include "render/FrameCapture.h"

#include <filesystem>
#include <stb_image_write.h>
#include <vector>

#include "engine/core/Log.h"
#include "render/RenderSystem.h"

int FrameCapture::ScreenWidth() const { return static_cast<int>(_renderSystem.ScreenSize().x); }
int FrameCapture::ScreenHeight() const { return static_cast<int>(_renderSystem.ScreenSize().y); }

bool FrameCapture::CaptureToFile(const std::string& path) {
    // Redrawing comes first because the window's back buffer is undefined after a swap, so reading
    // it without this could return anything.
    _renderSystem.RedrawLastFrame();
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    if (!_renderSystem.Renderer().ReadPixels(width, height, pixels)) {
        Debug::LogError("Screen capture: no frame has been drawn yet; '{}' was not written", path);
        return false;
    }
    return WritePng(path, width, height, pixels);
}

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    std::error_code error;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare name such as "shot.png" has no parent folder to make. The error code keeps a failure
    // from throwing; the write below then fails and logs it.
    if (!parent.empty()) std::filesystem::create_directories(parent, error);
    std::vector<uint8_t> opaque = rgba;
    // Blending leaves partial alpha in the target; a screenshot shows what the screen shows.
    for (size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
    if (!stbi_write_png(path.c_str(), width, height, 4, opaque.data(), width * 4)) {
        Debug::LogError("Screen capture: cannot write '{}'", path);
        return false;
    }
    Debug::Log("Screen capture: wrote {} ({} x {})", path, width, height);
    return true;
}
