#pragma once

// Tag names the trigger handlers compare the other body's object with. They match the
// tags written in the scene files, so a renamed tag must change in both places.
struct Tags {
    static constexpr const char* PLAYER = "Player";
    static constexpr const char* CUSTOMER = "Customer";
    static constexpr const char* MONEYSTACK = "MoneyStack";
    static constexpr const char* STACK = "Stack";
    static constexpr const char* MONEY = "Money";
    static constexpr const char* RECEPTION = "Reception";
    static constexpr const char* RIGHTROOM = "RightRoom";
    static constexpr const char* LEFTROOM = "LeftRoom";
    static constexpr const char* ROOMPART = "RoomPart";
    static constexpr const char* SERUM = "Serum";
    static constexpr const char* STACKHOLDER = "StackHolder";
};
