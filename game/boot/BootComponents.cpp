/*
 * Puts two boot component types into the registry, each keyed by its own class name.
 */
#include "game/boot/BootComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "game/boot/LoadSceneScript.h"
#include "game/boot/SaveExample.h"

void RegisterBootComponents(ComponentRegistry& registry) {
    registry.Register<LoadSceneScript>("LoadSceneScript");
    registry.Register<SaveExample>("SaveExample");
}
