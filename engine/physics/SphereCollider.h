#pragma once
#include "engine/physics/Collider.h"

template <class S> class FieldList;

// A ball around `center`; the radius grows with the largest axis of the lossy scale.
class SphereCollider : public Collider {
public:
    float radius = 0.5f; // metres, local, >= 0

    static void Describe(FieldList<SphereCollider>& fields);
    [[nodiscard]] WorldShape ComputeWorldShape() const override;
};
