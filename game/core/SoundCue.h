#pragma once
#include "engine/core/World.h"
#include "game/core/GameSettings.h"
#include "platform/ISoundEffects.h"

// Asks for one of the game's sound effects at a moment of play, as PlayLightImpact asks for a
// pulse: each moment has one such call. The app always hands the world a sound board (one
// that only counts headless); a world built without one, like most test worlds, plays
// nothing. A player who switched sound effects off hears none and none counts as played;
// the board still counts what the game asked for.
inline void PlaySoundCue(World& world, SoundEffect effect) {
    ISoundEffects* sounds = world.Service<ISoundEffects>();
    if (!sounds) return;
    const GameSettings* settings = world.Service<GameSettings>();
    sounds->Play(effect, world.Time().realTime, !settings || settings->soundEffects);
}
