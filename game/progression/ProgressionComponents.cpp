#include "game/progression/ProgressionComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "game/progression/MissionManager.h"
#include "game/progression/MissionNotification.h"
#include "game/progression/OpenScript.h"
#include "game/progression/OpenScriptController.h"

void RegisterProgressionComponents(ComponentRegistry& registry) {
    registry.Register<OpenScript>("OpenScript");
    registry.Register<OpenScriptController>("OpenScriptController");
    registry.Register<MissionManager>("MissionManager");
    registry.Register<MissionNotification>("MissionNotification");
}
