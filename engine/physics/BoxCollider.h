#pragma once
#include "engine/physics/Collider.h"

template <class S> class FieldList;

// A box of `size` around `center`, in the object's local space. Floors and shelves are these.
class BoxCollider : public Collider {
public:
    Vector3 size{1.0f}; // metres, local, each >= 0

    static void Describe(FieldList<BoxCollider>& fields);
    [[nodiscard]] WorldShape ComputeWorldShape() const override;
};
