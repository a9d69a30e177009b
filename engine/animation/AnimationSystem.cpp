#include "engine/animation/AnimationSystem.h"

#include "engine/animation/Animator.h"
#include "engine/animation/PlayableDirector.h"
#include "engine/core/World.h"

void AnimationSystem::Animate(World& world, float dt) {
    // Snapshots: a signal may create or destroy directors and animators; destroyed ones
    // are freed only at the end of the frame, so the pointers stay valid for this walk.
    for (PlayableDirector* director : world.GetScene().ObjectsOfType<PlayableDirector>())
        if (!director->IsDestroyed() && director->IsActiveAndEnabled()) director->Advance(dt);

    // Signals fired just above set triggers in this frame, so they survive until the next one.
    const long frame = world.Time().frameCount;
    for (Animator* animator : world.GetScene().ObjectsOfType<Animator>(true)) animator->ExpireTriggers(frame);
}
