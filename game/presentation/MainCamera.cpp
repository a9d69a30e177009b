/*
 * Looks the camera up by its tag afresh on each call.
 */
#include "game/presentation/MainCamera.h"

#include "engine/core/Scene.h"

GameObject* FindMainCamera(const Scene& scene) { return scene.FindWithTag(MainCameraTag); }
