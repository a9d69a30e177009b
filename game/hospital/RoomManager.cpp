/*
 * Injects the registry and picks a dirty examination room by collecting the matches and drawing
 * one index at random.
 */
#include "game/hospital/RoomManager.h"
#include "game/core/IGameEventStateBroker.h"

void RoomManager::Inject(IObjectResolver& resolver) { resolver.Invoke(this, &RoomManager::Construct); }

ExaminationRoom* RoomManager::GetDirtyRoom(RoomArea area) {
    // Kept: every idle cleaner asks every frame.
    std::vector<ExaminationRoom*>& dirty = _dirtyRooms;
    dirty.clear();
    for (RoomBase* room : rooms) {
        auto* r = dynamic_cast<ExaminationRoom*>(room);
        // A null entry or a room of another kind fails the cast and is skipped here.
        if (!r || r->IsCleanAllRoomParts()) continue;
        if (area == RoomArea::Shared || r->area == area) dirty.push_back(r);
    }
    if (dirty.empty()) return nullptr;
    return dirty[static_cast<size_t>(GetWorld().Rng().Range(0, static_cast<int>(dirty.size())))];
}
