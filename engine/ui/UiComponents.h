#pragma once

class ComponentRegistry;

// Adds "Canvas", "RectTransform", "Image", "Text", "Button" and "CanvasGroup" to the registry.
void RegisterUiComponents(ComponentRegistry& registry);
