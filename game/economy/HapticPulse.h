#pragma once
#include "engine/core/World.h"
#include "platform/IHaptics.h"

// The light-impact pulse of a pickup, a payment or an opening. The app always hands
// the world a haptics back-end (one that only counts on a desktop); a world built
// without one, like most test worlds, simply plays nothing.
inline void PlayLightImpact(World& world) {
    if (IHaptics* haptics = world.Service<IHaptics>()) haptics->PlayLightImpact();
}
