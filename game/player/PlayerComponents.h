#pragma once

class ComponentRegistry;

// Adds every component and record of the player under its class name: "JoystickSystem",
// "JoystickProps", "BasicTouch", "NavMeshMover", "NavMeshBaker", "PlayerBikeController",
// "PlayerRoomTrigger", "PlayerStayCounter", "GateController" and the record "PlayerDataSO".
void RegisterPlayerComponents(ComponentRegistry& registry);
