/*
 * Writes the rule's layer pair into the PhysicsWorld matrix while enabled and clears the ignore
 * when disabled; without a PhysicsWorld, nothing happens.
 */
#include "engine/physics/LayerCollisionRule.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

void LayerCollisionRule::OnEnable() {
    if (auto* physics = GetWorld().GetSystem<PhysicsWorld>()) physics->IgnoreLayerCollision(layerA, layerB, !collide);
}

void LayerCollisionRule::OnDisable() {
    if (auto* physics = GetWorld().GetSystem<PhysicsWorld>()) physics->IgnoreLayerCollision(layerA, layerB, false);
}
