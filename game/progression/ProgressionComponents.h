#pragma once
class ComponentRegistry;

// Adds "OpenScript", "OpenScriptController", "MissionManager" and "MissionNotification",
// so scene files can name them.
void RegisterProgressionComponents(ComponentRegistry& registry);
