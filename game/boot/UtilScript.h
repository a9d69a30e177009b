#pragma once
#include <chrono>
#include <string>

class World;

// Screenshots named by screen size and local time, e.g. 1080x2400_2024-05-01_13-45-07.123.png.
// Nothing in the game calls it; the window binds it to a key.
class UtilScript {
public:
    // Captures the screen through the world's IScreenCapture into `folder` (empty: the
    // facility's own folder); returns the file name without the folder.
    static std::string TakeSS(World& world, const std::string& folder = {});
    // The file name for a screen of that size at that local time.
    [[nodiscard]] static std::string ScreenshotName(int width, int height, std::chrono::system_clock::time_point when);
};
