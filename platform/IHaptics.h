#pragma once

// The haptics library. The game plays one pulse only: a light impact, with no
// fall-back to plain vibration where the device has no haptic engine, gamepad
// rumble requested, on all controllers (the money pile, zones, reception, room parts and serum).
class IHaptics {
public:
    virtual ~IHaptics() = default;
    virtual void PlayLightImpact() = 0;
};
