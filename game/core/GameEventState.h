/*
 * Defines the progress events and the text name of each, for reading them from data. The enum and
 * the name table are two lists kept in step by hand: a value is also the position of its string.
 */
#pragma once
#include <cstdint>

#include "engine/data/FieldReader.h"

// A progress event, raised on every occurrence. Values are written in scene files by name.
enum class GameEventState : int32_t {
    StartGame = 0,
    CallCustomer = 1,
    CleanRoom = 2,
    BuyRoom = 3,
    BuyReceptionist = 4,
    DirtyRoom = 5,
    ShowReceptionOpen = 6,
    BuyEmergencyRoom = 7,
    ShowEmergencyOpen = 8,
    TakeSerum = 9,
    GiveSerum = 10,
    ShowUnlockArea1 = 11,
    UnlockNewArea1 = 12,
    ShowUnlockArea2 = 13,
    UnlockNewArea2 = 14,
    ShowUnlockArea3 = 15,
    UnlockNewArea3 = 16,
    BuyCafe = 17,
    BuyCleaner = 18,
    BuyClenaerUpgrade = 19,
    BuyRoomUpgrade = 20,
    Undefined = 21, // never raised; missions with it complete by other means
};

template <> struct EnumNames<GameEventState> {
    static constexpr bool defined = true;
    // TakeSerum is 9 and its string is the tenth entry, at index 9. A new event needs its string
    // at the matching position, or every later name shifts to the wrong value.
    static constexpr const char* names[] = {
        "StartGame",       "CallCustomer",      "CleanRoom",        "BuyRoom",           "BuyReceptionist",
        "DirtyRoom",       "ShowReceptionOpen", "BuyEmergencyRoom", "ShowEmergencyOpen", "TakeSerum",
        "GiveSerum",       "ShowUnlockArea1",   "UnlockNewArea1",   "ShowUnlockArea2",   "UnlockNewArea2",
        "ShowUnlockArea3", "UnlockNewArea3",    "BuyCafe",          "BuyCleaner",        "BuyClenaerUpgrade",
        "BuyRoomUpgrade",  "Undefined"};
};
