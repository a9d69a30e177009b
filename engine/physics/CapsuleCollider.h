#pragma once
#include "engine/data/FieldReader.h"
#include "engine/physics/Collider.h"

// The local axis a capsule stands along.
enum class CapsuleDirection { X, Y, Z };

template <> struct EnumNames<CapsuleDirection> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"X", "Y", "Z"};
};

// A capsule (a cylinder with half-sphere ends) around `center`: `height` is the full
// length tip to tip along `direction`; a height below 2 × radius gives a sphere.
// Characters and patients stand in these.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f; // metres, local, >= 0
    float height = 2.0f; // metres, local, >= 0
    CapsuleDirection direction = CapsuleDirection::Y;

    static void Describe(FieldList<CapsuleCollider>& fields);
    [[nodiscard]] WorldShape ComputeWorldShape() const override;
};
