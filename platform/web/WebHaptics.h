#pragma once
#include "platform/IHaptics.h"

// Haptics of the browser build: the page's vibration call (navigator.vibrate), the
// closest a phone browser has to a light impact. Browsers without it, and desktops,
// ignore the pulse. Counts pulses like the desktop back-end, for the page's own checks.
class WebHaptics final : public IHaptics {
public:
    void PlayLightImpact() override;
    [[nodiscard]] int LightImpactCount() const { return _lightImpactCount; }

private:
    int _lightImpactCount = 0; // pulses since construction
};
