#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/BoxCollider.h"

// What the bot is walking to and why.
enum class BotGoalKind { None, Desk, Zone, RoomPart, EmergencyRoom, Shelf, Dispenser, Note, Pile, Idle, SpecialItem };

// One goal: a place, and whether the player must stand still there or walk through it.
struct BotGoal {
    BotGoalKind kind = BotGoalKind::None;
    Vector3 target{0.0f};      // world metres
    bool standStill = false;   // lift the finger on arrival (desk, pads, room parts, dispenser)
    float arriveRadius = 0.4f; // metres from target that count as there
    int objectId = 0;          // instance id of the object the goal is about; 0 for none
    Ref<BoxCollider> volume;   // the trigger to stand in, when the goal has one
    std::string reason;        // why this goal won, for --bot-log

    // Whether a point (world metres) stands inside the goal's trigger, seen from above.
    [[nodiscard]] bool Contains(const Vector3& point) const;
};

// Names for log lines and the sim's progress line.
const char* BotGoalName(BotGoalKind kind);
