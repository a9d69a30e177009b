#pragma once
#include <optional>

#include "engine/core/Math.h"
#include "engine/physics/Bounds.h"

// A collider's shape placed in the world for one step or one query. A sphere is a
// capsule whose core segment has no length, so the round shapes share one set of tests.
struct WorldShape {
    enum class Kind { Box, Round };
    Kind kind = Kind::Round;
    Vector3 center{0.0f};      // metres, world: box centre or segment midpoint
    glm::mat3 axes{1.0f};      // box: its unit local axes, as columns
    Vector3 halfExtents{0.0f}; // box: metres, >= 0
    Vector3 segmentA{0.0f};    // round: ends of the core segment (equal for a sphere)
    Vector3 segmentB{0.0f};
    float radius = 0.0f; // round: metres, >= 0

    [[nodiscard]] static WorldShape Box(const Vector3& center, const Quaternion& rotation, const Vector3& halfExtents);
    [[nodiscard]] static WorldShape Sphere(const Vector3& center, float radius);
    [[nodiscard]] static WorldShape Capsule(const Vector3& a, const Vector3& b, float radius);

    void Translate(const Vector3& offset);
    [[nodiscard]] Bounds WorldBounds() const;
};

// How far the first shape sinks into the second.
struct Contact {
    Vector3 normal{0.0f, 1.0f, 0.0f}; // unit; moving the first shape along it separates them
    float depth = 0.0f;               // metres, > 0
};

// Null when the shapes are apart or only touch.
[[nodiscard]] std::optional<Contact> FindContact(const WorldShape& a, const WorldShape& b);
[[nodiscard]] inline bool ShapesOverlap(const WorldShape& a, const WorldShape& b) {
    return FindContact(a, b).has_value();
}

struct ShapeRayHit {
    float distance = 0.0f; // metres along the ray
    Vector3 normal{0.0f};  // unit, world, facing the ray
};

// The ray's first entry into the shape within maxDistance. A ray that starts inside
// the shape does not hit it, so a query from inside a volume sees what lies beyond.
[[nodiscard]] std::optional<ShapeRayHit> RaycastShape(const WorldShape& shape, const Vector3& origin,
                                                      const Vector3& unitDirection, float maxDistance);

// Signed distance from p to the box's surface (negative inside); `outward`, when given,
// receives the direction that leaves the box fastest from p.
float BoxSignedDistance(const WorldShape& box, const Vector3& p, Vector3* outward = nullptr);
