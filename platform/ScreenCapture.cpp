#include "platform/IScreenCapture.h"

namespace {
IScreenCapture* g_defaultCapture = nullptr; // installed by the app, like the remote configuration
}

IScreenCapture* ScreenCapture::DefaultInstance() { return g_defaultCapture; }
void ScreenCapture::SetDefaultInstance(IScreenCapture* capture) { g_defaultCapture = capture; }
