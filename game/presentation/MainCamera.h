#pragma once

class GameObject;
class Scene;

// The tag of the camera that objects facing the camera and the player's steering use.
inline constexpr const char* MainCameraTag = "MainCamera";

// The scene's main camera as the engine reports it: the active object tagged "MainCamera"
// (the state cameras share the tag and only the one in use is active). Null without one.
[[nodiscard]] GameObject* FindMainCamera(const Scene& scene);
