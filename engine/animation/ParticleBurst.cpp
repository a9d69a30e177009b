/*
 * A burst counts as playing while less than duration has passed since Play's time stamp.
 */
#include "engine/animation/ParticleBurst.h"

#include "engine/core/GameTime.h"

void ParticleBurst::Play() {
    ++_playCount;
    _lastPlayTime = Time().time;
}

bool ParticleBurst::IsPlaying() const { return _lastPlayTime >= 0.0 && Time().time - _lastPlayTime < duration; }
