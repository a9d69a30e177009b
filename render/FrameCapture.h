#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/IScreenCapture.h"

class RenderSystem;

// Screen capture through the renderer: draws the last frame again, reads its pixels and
// writes them as a PNG. Uses the render system, which must outlive it; the app owns both
// and hands it to the world as its IScreenCapture service.
class FrameCapture : public IScreenCapture {
public:
    explicit FrameCapture(RenderSystem& renderSystem, std::string defaultFolder = "screenshots")
        : _renderSystem(renderSystem), _defaultFolder(std::move(defaultFolder)) {}

    [[nodiscard]] int ScreenWidth() const override;
    [[nodiscard]] int ScreenHeight() const override;
    bool CaptureToFile(const std::string& path) override;
    [[nodiscard]] std::string DefaultFolder() const override { return _defaultFolder; }

private:
    RenderSystem& _renderSystem;
    std::string _defaultFolder;
};

// Writes RGBA pixels (top row first) as an opaque PNG, making the folder if needed; false
// after a log line naming the path.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
