#pragma once
#include <string>

// The screen-capture facility: writes what the screen shows into a PNG file.
// The window's renderer provides the real one; headless runs have no pixels.
class IScreenCapture {
public:
    virtual ~IScreenCapture() = default;
    [[nodiscard]] virtual int ScreenWidth() const = 0;  // pixels
    [[nodiscard]] virtual int ScreenHeight() const = 0; // pixels
    // Writes a PNG at the screen's own resolution; false (after a log line) when nothing was written.
    virtual bool CaptureToFile(const std::string& path) = 0;
    // Where captures go when no folder is given.
    [[nodiscard]] virtual std::string DefaultFolder() const = 0;
};
