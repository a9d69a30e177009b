#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/Color.h"
#include "engine/data/FieldReader.h"

class Scene;

// A line from the camera into the world through a screen point.
struct ViewRay {
    Vector3 origin{0.0f};    // metres, on the near plane
    Vector3 direction{0.0f}; // unit length
};

// A perspective view from its object's pose, looking along the object's forward (+z)
// with the object's up. Several cameras may sit in a scene (one per game state); the one
// drawn is the main camera, see Main. Screen points are pixels, origin bottom-left, y up,
// as everywhere in the engine. Owned by its GameObject.
class Camera : public Component {
public:
    float fieldOfView = 60.0f;                        // degrees, vertical, 1..179
    float nearClipPlane = 0.3f;                       // metres, > 0
    float farClipPlane = 200.0f;                      // metres, > nearClipPlane
    Color backgroundColor{0.53f, 0.71f, 0.86f, 1.0f}; // a pale sky behind the floor

    static constexpr const char* kMainCameraTag = "MainCamera";

    static void Describe(FieldList<Camera>& f);

    // The camera to draw: the first active, enabled camera tagged "MainCamera", else the
    // first active, enabled camera, else null (the renderer then shows the background only).
    // The answer is kept until the scene's ActivityGeneration moves.
    [[nodiscard]] static Camera* Main(const Scene& scene);
    // The same answer worked out afresh, by a walk of the scene's cameras.
    [[nodiscard]] static Camera* FindMain(const Scene& scene);
    [[nodiscard]] bool IsMain() const;

    [[nodiscard]] Matrix4 ViewMatrix() const;                   // world to camera space (looking down -z)
    [[nodiscard]] Matrix4 ProjectionMatrix(float aspect) const; // camera space to clip space; aspect = width / height
    [[nodiscard]] Matrix4 ViewProjection(const Vector2& screenSize) const {
        return ProjectionMatrix(screenSize.x / screenSize.y) * ViewMatrix();
    }

    // x, y: pixels; z: metres in front of the camera (negative behind it).
    [[nodiscard]] Vector3 WorldToScreenPoint(const Vector3& world, const Vector2& screenSize) const;
    [[nodiscard]] ViewRay ScreenPointToRay(const Vector2& screenPoint, const Vector2& screenSize) const;
};
