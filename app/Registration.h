#pragma once

class ComponentRegistry;
class World;

// Every component and record type the scene files may name.
void RegisterAllComponents(ComponentRegistry& registry);
// Every engine system a running game needs, in frame order within each phase.
void AddEngineSystems(World& world);
