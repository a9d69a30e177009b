/*
 * Refuses each capture by returning false, so callers know nothing was written.
 */
#include "platform/headless/HeadlessScreenCapture.h"

#include "engine/core/Log.h"

bool HeadlessScreenCapture::CaptureToFile(const std::string& path) {
    Debug::Log("Screenshot {} not captured: this run has no window to capture", path);
    return false;
}
