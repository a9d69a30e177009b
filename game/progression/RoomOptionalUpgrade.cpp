/*
 * Restores the furnishing of a two-option room when its zone opens, then offers the choice if it
 * is still due. OnOpenedByZone reads both saved values under the component's instance id, switches
 * the chosen object on and passes the rooms, pictures and id to the scene's UpgradeRoomManager.
 * Nothing is saved in this code; it only reads the records.
 */
#include "game/progression/RoomOptionalUpgrade.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/progression/UpgradeRoomManager.h"
#include "game/save/RDataOpen.h"

void RoomOptionalUpgrade::Describe(FieldList<RoomOptionalUpgrade>& f) {
    f.Field("_rooms", &RoomOptionalUpgrade::_rooms).Field("_roomTextures", &RoomOptionalUpgrade::_roomTextures);
}

void RoomOptionalUpgrade::OnOpenedByZone(RDataOpen& rDataOpen) {
    const int id = GetInstanceID();
    // Run-time ids are handed out in creation order, so another run may give this id to
    // another upgrade: only objects of a scene file keep their choice.
    if (id <= 0)
        Debug::LogWarning("RoomOptionalUpgrade '{}' has the run-time id {}; its choice will not survive a restart "
                          "(place it in the scene file)",
                          Name(), id);
    // Despite the "Done" in its name, true here means the panel is still to be offered.
    const bool offerPending = rDataOpen.GetOptionRoomUpgradeDone(id);
    ShowInitialRoom(rDataOpen.GetOptionOpenValue(id));
    if (offerPending) ShowUpgradeRoomPanel();
}

void RoomOptionalUpgrade::ShowInitialRoom(int index) {
    // With two rooms, a saved 2 or -1 falls back to 0. Only the local index changes, so the record
    // stays as it was.
    if (index < 0 || index >= static_cast<int>(_rooms.size())) {
        Debug::LogError("RoomOptionalUpgrade '{}': saved option {} does not exist (it has {}); showing the free "
                        "option, the saved choice is kept",
                        Name(), index, _rooms.size());
        index = 0;
        // An empty list has no option 0 either; indexing it below would be out of bounds.
        if (_rooms.empty()) return;
    }
    if (GameObject* room = _rooms[static_cast<size_t>(index)])
        room->SetActive(true);
    else
        Debug::LogError("RoomOptionalUpgrade '{}': option {} has no object", Name(), index);
}

void RoomOptionalUpgrade::ShowUpgradeRoomPanel() {
    auto* manager = GetScene().FindObjectOfType<UpgradeRoomManager>(true);
    if (!manager) {
        Debug::LogError(
            "RoomOptionalUpgrade '{}': no UpgradeRoomManager in the scene; the choice panel cannot be offered", Name());
        return;
    }
    manager->ShowUpgradeRoomPanel(_rooms, _roomTextures, GetInstanceID());
}
