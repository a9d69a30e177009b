#pragma once

class ComponentRegistry;

// Adds "Visual", "Label" and "Camera" to the registry.
void RegisterVisualComponents(ComponentRegistry& registry);
