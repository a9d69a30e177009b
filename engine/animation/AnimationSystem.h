#pragma once
#include "engine/core/WorldSystem.h"

// Advances every active director on game time and then expires the triggers of the
// previous frame, in the frame's animation step (after routines, before late updates).
// The app and tests add one per world: world.AddSystem(std::make_unique<AnimationSystem>()).
class AnimationSystem : public WorldSystem {
public:
    void Animate(World& world, float dt) override;
};
