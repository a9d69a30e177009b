#pragma once
#include <vector>

#include "engine/data/FieldReader.h"
#include "engine/data/Record.h"

// What patients, the reception and the money box pay. Every revenue but the money box
// is a number of banknotes (each worth the player's note value when picked up); the
// money box is money credited straight to the wallet. Designer data, read-only.
class GameEconomySO : public Record {
public:
    static void Describe(FieldList<GameEconomySO>& f) {
        f.Field("startRevenue", &GameEconomySO::startRevenue)
            .Field("cafeRevenue", &GameEconomySO::cafeRevenue)
            .Field("emergencyRoomRevenue", &GameEconomySO::emergencyRoomRevenue)
            .Field("moneyboxRevenueList", &GameEconomySO::moneyboxRevenueList)
            .Field("examinationRoomRevenueList", &GameEconomySO::examinationRoomRevenueList)
            .Field("reservationRevenueList", &GameEconomySO::reservationRevenueList);
    }

    int startRevenue = 50;                       // unread: a new wallet's 50 comes from the saved record's default
    int cafeRevenue = 10;                        // notes dropped after the cafe
    int emergencyRoomRevenue = 5;                // notes dropped after the emergency room
    std::vector<int> moneyboxRevenueList;        // money, by progress tier (four entries)
    std::vector<int> examinationRoomRevenueList; // notes, by the room's level index
    std::vector<int> reservationRevenueList;     // notes onto the reception pile, by progress tier (four entries)
};
