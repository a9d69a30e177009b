/*
 * Binds the player's types to the string names they are registered under, in whatever registry the
 * caller passes in. The names are plain literals, separate from the C++ identifiers, so renaming a
 * class leaves its registered name as it was.
 */
#include "game/player/PlayerComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "game/player/BasicTouch.h"
#include "game/player/GateController.h"
#include "game/player/JoystickProps.h"
#include "game/player/JoystickSystem.h"
#include "game/player/NavMeshBaker.h"
#include "game/player/NavMeshMover.h"
#include "game/player/PlayerBikeController.h"
#include "game/player/PlayerDataSO.h"
#include "game/player/PlayerRoomTrigger.h"
#include "game/player/PlayerStayCounter.h"

void RegisterPlayerComponents(ComponentRegistry& registry) {
    registry.Register<JoystickSystem>("JoystickSystem");
    registry.Register<JoystickProps>("JoystickProps");
    registry.Register<BasicTouch>("BasicTouch");
    registry.Register<NavMeshMover>("NavMeshMover");
    registry.Register<NavMeshBaker>("NavMeshBaker");
    registry.Register<PlayerBikeController>("PlayerBikeController");
    registry.Register<PlayerRoomTrigger>("PlayerRoomTrigger");
    registry.Register<PlayerStayCounter>("PlayerStayCounter");
    registry.Register<GateController>("GateController");
    // PlayerDataSO derives from Record rather than Component, so it goes through RegisterRecord.
    registry.RegisterRecord<PlayerDataSO>("PlayerDataSO");
}
