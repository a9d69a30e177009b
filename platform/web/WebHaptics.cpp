#include "platform/web/WebHaptics.h"

#include <emscripten.h>

namespace {
// Short enough to feel like a tap rather than a buzz; phones round it to their motor's minimum.
constexpr int kLightImpactMilliseconds = 10;
} // namespace

// clang-format off
EM_JS(void, ClinicVibrate, (int milliseconds), {
    try {
        if (navigator.vibrate) navigator.vibrate(milliseconds);
    } catch (e) {}
});
// clang-format on

void WebHaptics::PlayLightImpact() {
    ++_lightImpactCount;
    ClinicVibrate(kLightImpactMilliseconds);
}
