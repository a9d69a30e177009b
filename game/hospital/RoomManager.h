#pragma once
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/FieldReader.h"
#include "engine/di/IObjectResolver.h"
#include "game/hospital/ExaminationRoom.h"
#include "game/hospital/RoomArea.h"

class IGameEventStateBroker;

// The registry of every room of both kinds, opened or not. Tells whether a room is free
// for a patient or the cleaner and hands one out. Registered in the composition root as
// itself; every examination room lies below it and broadcasts through its broker.
class RoomManager : public Component {
public:
    static void Describe(FieldList<RoomManager>& f) { f.Field("rooms", &RoomManager::rooms); }
    void Inject(IObjectResolver& resolver) override;
    void Construct(IGameEventStateBroker* gameEventStateBroker) { _gameEventStateBroker = gameEventStateBroker; }

    [[nodiscard]] IGameEventStateBroker* GameEventStateBroker() const { return _gameEventStateBroker; }

    // Any room of kind T free for this purpose.
    template <class T> [[nodiscard]] bool HasAvailableAnyRoom(bool forCleaner) const {
        for (RoomBase* room : rooms)
            if (auto* r = AsKind<T>(room); r && r->IsAvailable(forCleaner)) return true;
        return false;
    }

    // A room of kind T free for this purpose, each with equal chance; a search for a
    // patient reserves it at once, so two quick calls never share a room. Null, after the
    // game's own error line ("Uygun bir oda bulunamadı!"), when there is none: callers test
    // HasAvailableAnyRoom first, and a miss in play must not end the game.
    template <class T> [[nodiscard]] T* GetAvailableRoom(bool forCleaner) {
        std::vector<T*> available;
        for (RoomBase* room : rooms)
            if (auto* r = AsKind<T>(room); r && r->IsAvailable(forCleaner)) available.push_back(r);
        if (available.empty()) {
            Debug::LogError(kNoRoomMessage);
            return nullptr;
        }
        T* chosen = available[static_cast<size_t>(GetWorld().Rng().Range(0, static_cast<int>(available.size())))];
        if (!forCleaner) chosen->isEmpty = false;
        return chosen;
    }
    static constexpr const char* kNoRoomMessage = "Uygun bir oda bulunamadı!";

    // An examination room of `area` (any area for Shared) with a dirty part, at random;
    // null when there is none. Opened or occupied is not looked at.
    [[nodiscard]] ExaminationRoom* GetDirtyRoom(RoomArea area);

    std::vector<RoomBase*> rooms; // every room of the hospital, both kinds

private:
    // The room as a T, or null. A room kind is a final class, so the exact type answers what
    // dynamic_cast would, without its walk of the class tree: the desk asks every frame.
    template <class T> [[nodiscard]] static T* AsKind(RoomBase* room) {
        if constexpr (std::is_final_v<T>)
            return room && typeid(*room) == typeid(T) ? static_cast<T*>(room) : nullptr;
        else
            return dynamic_cast<T*>(room);
    }

    IGameEventStateBroker* _gameEventStateBroker = nullptr;
    std::vector<ExaminationRoom*> _dirtyRooms; // GetDirtyRoom's list, kept for the next ask
};
