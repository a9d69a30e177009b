#pragma once
class ComponentRegistry;

// Adds "OpenScript", "OpenScriptController", "MissionManager", "MissionNotification",
// "SpecialItem", "SpecialItemController", "SpecialItemManager", "RoomOptionalUpgrade",
// "UpgradeRoomManager" and the record "SpecialItemSO", so scene files can name them.
void RegisterProgressionComponents(ComponentRegistry& registry);
