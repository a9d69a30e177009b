#pragma once
#include <vector>

#include "game/core/GameEventState.h"
#include "game/hospital/RoomBase.h"

class RoomPart;

// A room where ordinary patients are treated. Every treatment dirties all its parts; it
// takes no patient again until each part is clean. Lies below the RoomManager, whose
// broker it uses to broadcast DirtyRoom and CleanRoom.
class ExaminationRoom final : public RoomBase {
public:
    static void Describe(FieldList<ExaminationRoom>& f);

    // Patient: opened, all parts clean, empty. Cleaner: opened, empty, some part dirty.
    [[nodiscard]] bool IsAvailable(bool forCleaner) const override;
    [[nodiscard]] bool IsCleanAllRoomParts() const; // true for a room without parts
    // Index of the last active level object; 0 when none is active.
    [[nodiscard]] int GetRoomLevelIndex() const;
    // A part has just become clean: CleanRoom when it was the last, then the sign follows.
    void OnRoomPartUpdate();
    // The treatment ended: sign on, every part dirty with its bar shown, DirtyRoom.
    void SetRoomDirty();

    GameObject* cleaningSign = nullptr;  // shown while any part is dirty
    std::vector<RoomPart*> roomParts;    // all get dirty at once
    std::vector<GameObject*> roomLevels; // level variants, switched on by purchases
    int feeLevelNotes = 0;               // notes the room's bought fee levels add to each fee; set by Upgrades

private:
    void Broadcast(GameEventState gameEventState);
};
