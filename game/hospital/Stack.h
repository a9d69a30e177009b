#pragma once
#include "engine/core/Component.h"

// Marks a serum object (pooled kind Serum; a trigger collider, tag "Stack").
class Stack : public Component {};
