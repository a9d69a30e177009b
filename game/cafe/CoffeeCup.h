#pragma once
#include "engine/core/Component.h"

// Marks the cup template of the pooled kind Coffee.
class CoffeeCup : public Component {};
