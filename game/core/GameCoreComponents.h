#pragma once

class ComponentRegistry;

// Registers every scene component of the game core under its class name, with its
// designer fields. The game's top level registers GameLifeTimeScopeOf<...> under
// "GameLifeTimeScope" afterwards, replacing the plain one registered here.
void RegisterGameCoreComponents(ComponentRegistry& registry);
