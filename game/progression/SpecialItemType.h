#pragma once
// The kinds of special item live with the rewarded advertisement that grants them, so
// the ad library needs nothing from this one; this header names them where the items are.
#include "game/boot/SpecialItemType.h"
