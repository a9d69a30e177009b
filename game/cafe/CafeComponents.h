#pragma once

class ComponentRegistry;

// Adds "CafeManager", "Barista", "Waiter" and "CoffeeCup" to the registry.
void RegisterCafeComponents(ComponentRegistry& registry);
