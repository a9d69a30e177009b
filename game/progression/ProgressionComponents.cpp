/*
 * Binds the type names written in scene files to the classes that implement them, through a single
 * function that fills the registry it is given.
 */
#include "game/progression/ProgressionComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "game/progression/GeneratedMissions.h"
#include "game/progression/MissionManager.h"
#include "game/progression/MissionNotification.h"
#include "game/progression/OpenScript.h"
#include "game/progression/OpenScriptController.h"
#include "game/progression/RoomOptionalUpgrade.h"
#include "game/progression/SpecialItem.h"
#include "game/progression/SpecialItemController.h"
#include "game/progression/SpecialItemManager.h"
#include "game/progression/SpecialItemSO.h"
#include "game/progression/UpgradeRoomManager.h"
#include "game/progression/ZonePadLook.h"

void RegisterProgressionComponents(ComponentRegistry& registry) {
    registry.Register<OpenScript>("OpenScript");
    // A saveId must be unique across the whole scene, which the range on the field cannot express,
    // so the rule is added as a check that sees all zones at once.
    registry.AddSceneCheck(&OpenScript::CheckSaveIdsUnique);
    registry.Register<OpenScriptController>("OpenScriptController");
    registry.Register<ZonePadLook>("ZonePadLook");
    registry.Register<MissionManager>("MissionManager");
    registry.Register<GeneratedMissions>("GeneratedMissions");
    registry.Register<MissionNotification>("MissionNotification");
    registry.Register<SpecialItem>("SpecialItem");
    registry.Register<SpecialItemController>("SpecialItemController");
    registry.Register<SpecialItemManager>("SpecialItemManager");
    // Registered as a record, not a component: a SpecialItem points to it through its
    // specialItemSO field and takes its spawn time and panel data from there.
    registry.RegisterRecord<SpecialItemSO>("SpecialItemSO");
    registry.Register<RoomOptionalUpgrade>("RoomOptionalUpgrade");
    registry.Register<UpgradeRoomManager>("UpgradeRoomManager");
}
