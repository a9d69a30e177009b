/*
 * Builds a time-stamped file name and hands the full path to the world's screen-capture service.
 */
#include "game/boot/UtilScript.h"

#include <ctime>
#include <filesystem>
#include <iomanip>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "platform/IScreenCapture.h"

std::string UtilScript::ScreenshotName(int width, int height, std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    // Keeps only the part below one second, which the calendar fields cannot express. It is padded
    // to three digits, so 5 ms becomes ".005"; two captures of the same size within one
    // millisecond would share a name.
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    std::ostringstream name;
    name << width << "x" << height << "_" << std::put_time(&local, "%Y-%m-%d_%H-%M-%S") << "." << std::setw(3)
         << std::setfill('0') << millis << ".png";
    return name.str();
}

std::string UtilScript::TakeSS(World& world, const std::string& folder) {
    IScreenCapture* capture = world.Service<IScreenCapture>();
    if (!capture) {
        Debug::LogError("TakeSS: no screen-capture facility in this run; nothing was captured");
        return {};
    }
    std::string fileName =
        ScreenshotName(capture->ScreenWidth(), capture->ScreenHeight(), std::chrono::system_clock::now());
    // The caller's folder wins, then the service's default; if both are empty, the bare file name
    // is the path.
    const std::string into = folder.empty() ? capture->DefaultFolder() : folder;
    const std::string path = into.empty() ? fileName : (std::filesystem::path(into) / fileName).string();
    capture->CaptureToFile(path);
    return fileName;
}
