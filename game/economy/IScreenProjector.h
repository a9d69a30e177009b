#pragma once
#include "engine/core/Math.h"

class World;

// World positions to screen pixels (origin bottom-left, y up), for the icons that fly
// from a collected item to a head-up counter. The camera manager, once the scene has
// one, hands its own projection to the world with world.SetService<IScreenProjector>();
// until then ScreenProjectorFor falls back to MainCameraProjector.
class IScreenProjector {
public:
    virtual ~IScreenProjector() = default;
    [[nodiscard]] virtual Vector2 WorldToScreen(const Vector3& worldPosition) const = 0;
};

// The view of the camera the renderer draws (Camera::Main); in a scene without Camera
// components, a plain perspective view from the active object tagged "MainCamera",
// looking along its forward (+Z) axis, over the UiSystem's screen (the default phone screen without
// one). Without a camera object the screen centre is returned, so an icon still flies.
class MainCameraProjector final : public IScreenProjector {
public:
    explicit MainCameraProjector(World& world) : _world(world) {}
    [[nodiscard]] Vector2 WorldToScreen(const Vector3& worldPosition) const override;

    float fieldOfView = 60.0f; // degrees, vertical; the engine cameras' default

private:
    World& _world;
};

// The world's projector service, or `fallback` when the world has none.
[[nodiscard]] const IScreenProjector& ScreenProjectorFor(World& world, const IScreenProjector& fallback);
