#pragma once

class ComponentRegistry;

// Adds "NavMeshAgent", "NavMeshBox" and "NavMeshSurface" to the registry.
void RegisterNavigationComponents(ComponentRegistry& registry);
