#pragma once

class ComponentRegistry;

// Adds the loading scene's components and the saved-record sample to the registry.
void RegisterBootComponents(ComponentRegistry& registry);
