/*
 * Keeps the room's cycle from treatment to dirty to clean, with the parts' isClean flags as the
 * record of it. SetRoomDirty clears them, OnRoomPartUpdate reads them after a part changes, and
 * IsAvailable combines them with isEmpty to decide whether a patient or a cleaner may come.
 */
#include "game/hospital/ExaminationRoom.h"

#include "engine/core/Log.h"
#include "game/core/IGameEventStateBroker.h"
#include "game/core/SoundCue.h"
#include "game/hospital/RoomManager.h"
#include "game/hospital/RoomPart.h"

void ExaminationRoom::Describe(FieldList<ExaminationRoom>& f) {
    DescribeBase(f);
    f.Field("cleaningSign", &ExaminationRoom::cleaningSign)
        .Field("roomParts", &ExaminationRoom::roomParts)
        .Field("roomLevels", &ExaminationRoom::roomLevels);
}

bool ExaminationRoom::IsAvailable(bool forCleaner) const {
    // The field first: the desk asks every frame, and a room in use needs no walk of its children and parts.
    if (forCleaner) return isEmpty && HasActive() && !IsCleanAllRoomParts();
    // A room without parts counts as clean, so it can take patients but is never offered to a
    // cleaner.
    return isEmpty && HasActive() && IsCleanAllRoomParts();
}

bool ExaminationRoom::IsCleanAllRoomParts() const {
    for (const RoomPart* part : roomParts)
        if (part && !part->isClean) return false;
    return true;
}

int ExaminationRoom::GetRoomLevelIndex() const {
    int index = 0;
    // Runs to the end instead of stopping at the first hit, so the highest active level wins: with
    // levels 0 and 2 active the result is 2.
    for (size_t i = 0; i < roomLevels.size(); ++i)
        if (roomLevels[i] && roomLevels[i]->ActiveInHierarchy()) index = static_cast<int>(i);
    return index;
}

void ExaminationRoom::OnRoomPartUpdate() {
    const bool allClean = IsCleanAllRoomParts();
    if (allClean) {
        Broadcast(GameEventState::CleanRoom);
        PlaySoundCue(GetWorld(), SoundEffect::RoomCleaned);
    }
    if (cleaningSign) cleaningSign->SetActive(!allClean);
}

void ExaminationRoom::SetRoomDirty() {
    if (cleaningSign) cleaningSign->SetActive(true);
    for (RoomPart* part : roomParts) {
        if (!part) continue;
        part->isClean = false;
        if (part->cleanProgressBar) part->cleanProgressBar->SetActiveProgressBar(true);
    }
    // Comes last, so that a listener looking for dirty rooms already finds every part marked.
    Broadcast(GameEventState::DirtyRoom);
}

void ExaminationRoom::Broadcast(GameEventState gameEventState) {
    auto* manager = GetComponentInParent<RoomManager>(true);
    if (!manager || !manager->GameEventStateBroker()) {
        Debug::LogError("ExaminationRoom '{}': no injected RoomManager among its ancestors to broadcast through",
                        Name());
        // Only the announcement is lost; the callers still update the parts and the sign.
        return;
    }
    manager->GameEventStateBroker()->SetGameEventState(gameEventState);
}
