#pragma once

class ComponentRegistry;

// Adds "Animator", "PlayableDirector" and "ParticleBurst" to the registry.
void RegisterAnimationComponents(ComponentRegistry& registry);
