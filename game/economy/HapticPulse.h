#pragma once
#include "engine/core/World.h"
#include "game/core/GameSettings.h"
#include "platform/IHaptics.h"

// The light-impact pulse of a pickup, a payment or an opening. The app always hands
// the world a haptics back-end (one that only counts on a desktop); a world built
// without one, like most test worlds, simply plays nothing; nor does a player who
// switched vibration off in the settings.
inline void PlayLightImpact(World& world) {
    if (const GameSettings* settings = world.Service<GameSettings>(); settings && !settings->vibration) return;
    if (IHaptics* haptics = world.Service<IHaptics>()) haptics->PlayLightImpact();
}
