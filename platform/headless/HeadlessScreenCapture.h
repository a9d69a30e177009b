#pragma once
#include "platform/IScreenCapture.h"

// Headless runs draw nothing, so there is nothing to capture: the size is the
// simulated screen's, and a capture writes no file and says so in the log.
class HeadlessScreenCapture : public IScreenCapture {
public:
    HeadlessScreenCapture(int width, int height, std::string folder)
        : _width(width), _height(height), _folder(std::move(folder)) {}
    [[nodiscard]] int ScreenWidth() const override { return _width; }
    [[nodiscard]] int ScreenHeight() const override { return _height; }
    bool CaptureToFile(const std::string& path) override;
    [[nodiscard]] std::string DefaultFolder() const override { return _folder; }

private:
    int _width;
    int _height;
    std::string _folder;
};
