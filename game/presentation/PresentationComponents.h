#pragma once

class ComponentRegistry;

// Adds the cameras, the rig, canvases, tutorial, hand, camera-facing signs and sound
// components to the registry under their class names. The rig also belongs in the
// composition root's list (GameLifeTimeScopeOf<..., NavMeshBaker, CamFollowObject, ...>).
void RegisterPresentationComponents(ComponentRegistry& registry);
