/*
 * Ties each kind of purchasable zone to the name scene files use for it and to the progress event
 * its opening raises. A zone keeps its kind in openObjectType; OpenScript::FinishOpening passes
 * that to OpeningEvent and publishes the result when there is one. Adding a kind means extending
 * the enum, the name table and the switch together.
 */
#pragma once
#include <cstdint>
#include <optional>

#include "engine/data/FieldReader.h"
#include "game/core/GameEventState.h"

// What a purchasable zone opens. Values are written in scene files by name.
enum class OpenObjectType : int32_t {
    Undefined = 0,
    Room = 1,
    RoomUpgrade = 2,
    Reception = 3,
    Clenaer = 4,
    ClenaerUpgrade = 5,
    NewArea1 = 6,
    NewArea2 = 7,
    NewArea3 = 8,
    EmergencyRoom = 9,
    Cafe = 10,
};

// Each name sits at the index equal to its enumerator's value: names[4] is "Clenaer", and Clenaer
// is 4. Keep both in the same order and spelling.
template <> struct EnumNames<OpenObjectType> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"Undefined", "Room",           "RoomUpgrade", "Reception",
                                            "Clenaer",   "ClenaerUpgrade", "NewArea1",    "NewArea2",
                                            "NewArea3",  "EmergencyRoom",  "Cafe"};
};

// The progress event a zone of this kind raises when it opens; none for Undefined.
[[nodiscard]] constexpr std::optional<GameEventState> OpeningEvent(OpenObjectType type) {
    switch (type) {
    case OpenObjectType::Undefined: return std::nullopt;
    case OpenObjectType::Room: return GameEventState::BuyRoom;
    case OpenObjectType::RoomUpgrade: return GameEventState::BuyRoomUpgrade;
    case OpenObjectType::Reception: return GameEventState::BuyReceptionist;
    case OpenObjectType::Clenaer: return GameEventState::BuyCleaner;
    case OpenObjectType::ClenaerUpgrade: return GameEventState::BuyClenaerUpgrade;
    case OpenObjectType::NewArea1: return GameEventState::UnlockNewArea1;
    case OpenObjectType::NewArea2: return GameEventState::UnlockNewArea2;
    case OpenObjectType::NewArea3: return GameEventState::UnlockNewArea3;
    case OpenObjectType::EmergencyRoom: return GameEventState::BuyEmergencyRoom;
    case OpenObjectType::Cafe: return GameEventState::BuyCafe;
    }
    // Reached only by a number that matches no enumerator, such as 11 cast to the type; it raises
    // no event.
    return std::nullopt;
}
