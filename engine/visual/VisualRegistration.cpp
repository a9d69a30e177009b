/*
 * Registers the three visual component types, each under a string key equal to its class name.
 */
#include "engine/visual/VisualRegistration.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/visual/Camera.h"
#include "engine/visual/Label.h"
#include "engine/visual/Visual.h"

void RegisterVisualComponents(ComponentRegistry& registry) {
    registry.Register<Visual>("Visual");
    registry.Register<Label>("Label");
    registry.Register<Camera>("Camera");
}
