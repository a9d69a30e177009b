#pragma once
#include <map>

#include "bot/BotGoal.h"

class GameObject;
class World;

// Looks at the scene as a player looks at the screen and says what is most worth doing
// now, in this order: deliver carried serum, fetch serum for an emergency patient who
// waits without it, pick up a loose note a step away, pay an affordable pad, collect the
// pile when short of it, clean a dirty room (with a cleaner hired, only while a mission asks for clean rooms), call from the desk, go for any loose note,
// stand on a special item on show, collect the pile, stock the emergency room with serum,
// wait at the desk. Every goal says why it won (`reason`) when the picker is asked to
// explain; a silent one leaves the text empty. Reads components' public state only and
// changes nothing. Owned by the bot.
class BotGoalPicker {
public:
    // explain: write each goal's reason (the bot's log); false leaves it empty, building no text.
    explicit BotGoalPicker(bool explain = true) : _explain(explain) {}

    // putAside: goal object ids that got stuck, with the game time they may come back.
    [[nodiscard]] BotGoal Pick(World& world, const GameObject& player, const std::map<int, double>& putAside) const;

private:
    bool _explain;
};
