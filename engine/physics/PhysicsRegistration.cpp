/*
 * Ties the physics components to the names and JSON fields that level data uses for them. Each
 * Describe lists a component's fields and the members they fill, and RegisterPhysicsComponents
 * enters the types in the registry. Fields with a limited range go through custom readers, which
 * read into a local, check it and only then assign the member, so a bad number is reported where
 * it is read.
 */
#include "engine/physics/PhysicsRegistration.h"

#include <string>

#include "engine/data/ComponentRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerCollisionRule.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

// Shortens a float for error messages: to_string gives six decimals, so 0.5 arrives as "0.500000"
// and leaves as "0.5", while 10 goes from "10.000000" through "10." to "10". The point stops the
// stripping before it reaches the zeros of the whole part.
std::string Number(float v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

// A float field that must be at least `min` (or above it when `strict`).
template <class T>
void Bounded(FieldList<T>& fields, const std::string& name, float T::*member, float min, bool strict) {
    // Captured by value, because the reader runs with a target of its own after these parameters
    // are gone.
    fields.Custom(name, [member, min, strict](T& target, const nlohmann::json& j, LoadContext& ctx) {
        float v = 0.0f;
        FieldReader<float>::Read(j, ctx, v);
        // The negated comparisons also catch NaN, which v <= min would let through. With min 0, a
        // value of 0 fails when strict and passes otherwise.
        if (strict ? !(v > min) : !(v >= min))
            FieldDetail::Fail("must be " + std::string(strict ? "greater than " : "at least ") + Number(min) +
                              ", found " + Number(v));
        target.*member = v;
    });
}

template <class T> void ColliderFields(FieldList<T>& fields) {
    // Inherited members name the base class; the field list wants them as T's.
    bool T::*isTrigger = &T::isTrigger;
    Vector3 T::*center = &T::center;
    fields.Field("isTrigger", isTrigger).Field("center", center);
}

} // namespace

void Rigidbody::Describe(FieldList<Rigidbody>& fields) {
    // The only strict bound here: a mass of 0 is refused, while a drag of 0 simply means no
    // damping.
    Bounded(fields, "mass", &Rigidbody::mass, 0.0f, true);
    Bounded(fields, "drag", &Rigidbody::drag, 0.0f, false);
    Bounded(fields, "angularDrag", &Rigidbody::angularDrag, 0.0f, false);
    Bounded(fields, "maxAngularVelocity", &Rigidbody::maxAngularVelocity, 0.0f, false);
    // These go straight into the private members, without a range check.
    fields.Field("useGravity", &Rigidbody::_useGravity)
        .Field("isKinematic", &Rigidbody::_isKinematic)
        .Field("velocity", &Rigidbody::_velocity)
        .Field("angularVelocity", &Rigidbody::_angularVelocity);
}

void BoxCollider::Describe(FieldList<BoxCollider>& fields) {
    ColliderFields(fields);
    fields.Custom("size", [](BoxCollider& box, const nlohmann::json& j, LoadContext& ctx) {
        Vector3 v(0.0f);
        FieldReader<Vector3>::Read(j, ctx, v);
        // One negative side refuses the whole vector; a side of 0 is allowed and gives a flat box.
        if (v.x < 0.0f || v.y < 0.0f || v.z < 0.0f)
            FieldDetail::Fail("every side must be at least 0, found [" + Number(v.x) + ", " + Number(v.y) + ", " +
                              Number(v.z) + "]");
        box.size = v;
    });
}

void SphereCollider::Describe(FieldList<SphereCollider>& fields) {
    ColliderFields(fields);
    Bounded(fields, "radius", &SphereCollider::radius, 0.0f, false);
}

void CapsuleCollider::Describe(FieldList<CapsuleCollider>& fields) {
    ColliderFields(fields);
    Bounded(fields, "radius", &CapsuleCollider::radius, 0.0f, false);
    // Not checked against the radius: at unit scale, height 0.6 with radius 0.5 gives a core of
    // max(0, 0.3 - 0.5) = 0, a sphere.
    Bounded(fields, "height", &CapsuleCollider::height, 0.0f, false);
    fields.Field("direction", &CapsuleCollider::direction);
}

void LayerCollisionRule::Describe(FieldList<LayerCollisionRule>& fields) {
    auto layer = [&fields](const std::string& name, int LayerCollisionRule::*member) {
        fields.Custom(name, [member](LayerCollisionRule& rule, const nlohmann::json& j, LoadContext& ctx) {
            int v = 0;
            FieldReader<int>::Read(j, ctx, v);
            // IgnoreLayerCollision uses the layer as array index and shift count and turns away a
            // pair outside the range, so such a rule would have no effect.
            if (v < 0 || v >= PhysicsWorld::LayerCount)
                FieldDetail::Fail("layers run from 0 to " + std::to_string(PhysicsWorld::LayerCount - 1) + ", found " +
                                  std::to_string(v));
            rule.*member = v;
        });
    };
    layer("layerA", &LayerCollisionRule::layerA);
    layer("layerB", &LayerCollisionRule::layerB);
    fields.Field("collide", &LayerCollisionRule::collide);
}

// The strings are the names data files use; changing one breaks the files that contain it.
void RegisterPhysicsComponents(ComponentRegistry& registry) {
    registry.Register<Rigidbody>("Rigidbody");
    registry.Register<BoxCollider>("BoxCollider");
    registry.Register<SphereCollider>("SphereCollider");
    registry.Register<CapsuleCollider>("CapsuleCollider");
    registry.Register<LayerCollisionRule>("LayerCollisionRule");
}
