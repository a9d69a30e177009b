#pragma once
#include "platform/IHaptics.h"

// Haptics of the desktop and headless builds: a desktop has no haptic engine, and
// plain vibration is excluded by the game's settings, so a pulse only counts.
// Tests and the bot read the count.
class CountingHaptics final : public IHaptics {
public:
    void PlayLightImpact() override { ++_lightImpactCount; }
    [[nodiscard]] int LightImpactCount() const { return _lightImpactCount; }
    void ResetCount() { _lightImpactCount = 0; }

private:
    int _lightImpactCount = 0; // pulses since construction or the last ResetCount
};
