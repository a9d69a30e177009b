#pragma once
#include "bot/LastLook.h"

class World;

// What happened in a headless run, counted from what the scene shows after every frame:
// patients that appeared, were called to a room, were examined, were treated in the
// emergency room, went to the cafe; rooms cleaned; serum put on the emergency room's
// places. Counts add up over game sessions; each session starts watching afresh.
class PlayCounters {
public:
    void Observe(World& world);
    void NewSession();

    long patientsSpawned = 0;
    long patientsCalled = 0;
    long examsDone = 0;
    long emergenciesDone = 0;
    long cafeVisits = 0;
    long roomsCleaned = 0;
    long serumDelivered = 0;

private:
    struct Seen {
        bool called = false;
        bool cafe = false;
    };
    LastLook<Seen> _patients;       // instance id -> what was already counted; alive patients only
    LastLook<bool> _roomDirty; // examination room id -> dirty in the last frame
    LastLook<int> _serum;      // emergency room id -> serum count in the last frame
};
