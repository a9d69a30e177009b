#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/Color.h"
#include "engine/data/FieldReader.h"

// What an object looks like: one of the unit primitives, or a named composite that the
// renderer builds out of primitives (a bed is a frame, a mattress and a pillow).
enum class VisualShape {
    Box,
    Cylinder,
    Sphere,
    Capsule,
    Bed,
    Desk,
    Shelf,
    Table,
    Chair,
    Bicycle,
    Person,
    Banknote,
    Star,
    SerumBag,
    Cup,
    Plant,
    Door,
};
template <> struct EnumNames<VisualShape> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"Box",   "Cylinder", "Sphere", "Capsule", "Bed",    "Desk",
                                            "Shelf", "Table",    "Chair",  "Bicycle", "Person", "Banknote",
                                            "Star",  "SerumBag", "Cup",    "Plant",   "Door"};
};

// The drawn shape of one object: a flat-coloured low-poly mesh, lit by the scene's one
// light, with a soft blob of shadow on the ground under it. The renderer reads it every
// frame; game code only switches objects on and off. Owned by its GameObject.
class Visual : public Component {
public:
    VisualShape shape = VisualShape::Box;
    Vector3 size{1.0f};     // metres: the box the shape fills, before the object's scale; each axis > 0
    Color color;            // main colour; composites shade their parts from it
    Vector3 offset{0.0f};   // metres, in the object's frame: from the pivot to the bottom centre of the shape
    bool castShadow = true; // a ground blob under it; off for flat things on the floor
    bool cutaway = false;   // a wall: drawn cut down to a low stub while it stands between the camera and the player

    static void Describe(FieldList<Visual>& f);

    [[nodiscard]] bool IsComposite() const { return shape > VisualShape::Capsule; }
};
