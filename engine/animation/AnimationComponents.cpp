/*
 * Registers the animation component types with the caller's registry, each under a string equal to
 * its class name, and keeps no state.
 */
#include "engine/animation/AnimationComponents.h"

#include "engine/animation/Animator.h"
#include "engine/animation/ParticleBurst.h"
#include "engine/animation/PlayableDirector.h"
#include "engine/data/ComponentRegistry.h"

void RegisterAnimationComponents(ComponentRegistry& registry) {
    registry.Register<Animator>("Animator");
    registry.Register<PlayableDirector>("PlayableDirector");
    registry.Register<ParticleBurst>("ParticleBurst");
}
