#pragma once
#include <map>

#include "bot/BotGoal.h"

class GameObject;
class World;

// Looks at the scene as a player looks at the screen and says what is most worth doing
// now, in this order: deliver carried serum, pay an affordable pad, clean a dirty room,
// call from the desk, pick up loose notes, collect the pile, fetch serum, wait at the
// pile. Reads components' public state only and changes nothing. Owned by the bot.
class BotGoalPicker {
public:
    // putAside: goal object ids that got stuck, with the game time they may come back.
    [[nodiscard]] BotGoal Pick(World& world, const GameObject& player, const std::map<int, double>& putAside) const;
};
