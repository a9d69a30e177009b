/*
 * Holds each visual shape as a constant array of primitives, and ShapeParts maps a VisualShape to
 * its array. Rows are filled by position in ShapePart's field order, and fields left out at the
 * end take their defaults, so reordering that struct would change what the rows mean. The arrays
 * live as long as the program, so a returned span stays valid and copies no parts.
 */
#include "render/Composites.h"

namespace {
using P = Primitive;

// Fixed part colours; none may be 0, since a fixedRgb of 0 means the shape's own colour times
// shade.
constexpr uint32_t kSkin = 0xF1C7A1;
constexpr uint32_t kWhite = 0xF4F4F0;
constexpr uint32_t kDark = 0x3A3A44;
constexpr uint32_t kWood = 0x9C6B43;
constexpr uint32_t kLeaf = 0x4C9A4A;
constexpr uint32_t kGold = 0xF5C531;

constexpr ShapePart kBox[] = {{P::Cube}};
constexpr ShapePart kCylinder[] = {{P::Cylinder}};
constexpr ShapePart kSphere[] = {{P::Sphere}};
// Half-sphere caps, so the whole capsule fits its size when it is twice as tall as wide.
constexpr ShapePart kCapsule[] = {
    {P::Cylinder, {0, 0.5f, 0}, {1, 0.5f, 1}},
    {P::Sphere, {0, 0.25f, 0}, {1, 0.5f, 1}},
    {P::Sphere, {0, 0.75f, 0}, {1, 0.5f, 1}},
};
// Head at +z (the bed's front is where the pillow lies).
constexpr ShapePart kBed[] = {
    {P::Cube, {0, 0.3f, 0}, {1, 0.2f, 1}, 0.8f},
    {P::Cube, {0, 0.5f, 0}, {0.92f, 0.2f, 0.95f}, 1, kWhite},
    {P::Cube, {0, 0.65f, 0.36f}, {0.6f, 0.1f, 0.18f}, 1, kWhite},
    {P::Cube, {0, 0.6f, 0.48f}, {1, 1.2f, 0.04f}, 0.7f},
    {P::Cube, {-0.45f, 0.1f, -0.45f}, {0.08f, 0.2f, 0.08f}, 0.5f},
    {P::Cube, {0.45f, 0.1f, -0.45f}, {0.08f, 0.2f, 0.08f}, 0.5f},
    {P::Cube, {-0.45f, 0.1f, 0.45f}, {0.08f, 0.2f, 0.08f}, 0.5f},
    {P::Cube, {0.45f, 0.1f, 0.45f}, {0.08f, 0.2f, 0.08f}, 0.5f},
};
// The top spans y 0.9 to 1.0 and rests on the panels below; +z is open between the sides. The dark
// block stands at 1.0 to 1.2, above the shape's nominal height.
constexpr ShapePart kDesk[] = {
    {P::Cube, {0, 0.95f, 0}, {1, 0.1f, 1}, 1.1f},
    {P::Cube, {0, 0.45f, -0.3f}, {1, 0.9f, 0.4f}, 0.85f},
    {P::Cube, {-0.45f, 0.45f, 0.2f}, {0.1f, 0.9f, 0.6f}, 0.75f},
    {P::Cube, {0.45f, 0.45f, 0.2f}, {0.1f, 0.9f, 0.6f}, 0.75f},
    {P::Cube, {0.25f, 1.1f, 0}, {0.3f, 0.2f, 0.05f}, 1, kDark},
};
constexpr ShapePart kShelf[] = {
    {P::Cube, {-0.47f, 0.5f, 0}, {0.06f, 1, 1}, 0.8f}, {P::Cube, {0.47f, 0.5f, 0}, {0.06f, 1, 1}, 0.8f},
    {P::Cube, {0, 0.5f, -0.45f}, {1, 1, 0.1f}, 0.7f},  {P::Cube, {0, 0.03f, 0}, {1, 0.06f, 1}},
    {P::Cube, {0, 0.35f, 0}, {1, 0.05f, 1}},           {P::Cube, {0, 0.67f, 0}, {1, 0.05f, 1}},
    {P::Cube, {0, 0.97f, 0}, {1, 0.06f, 1}},
};
constexpr ShapePart kTable[] = {
    {P::Cylinder, {0, 0.95f, 0}, {1, 0.1f, 1}},
    {P::Cylinder, {0, 0.45f, 0}, {0.12f, 0.9f, 0.12f}, 0.7f},
    {P::Cylinder, {0, 0.03f, 0}, {0.5f, 0.06f, 0.5f}, 0.6f},
};
// Back at -z: a sitter faces +z.
constexpr ShapePart kChair[] = {
    {P::Cube, {0, 0.47f, 0}, {1, 0.08f, 1}},
    {P::Cube, {0, 0.75f, -0.46f}, {1, 0.5f, 0.08f}, 0.85f},
    {P::Cube, {-0.42f, 0.22f, -0.42f}, {0.1f, 0.44f, 0.1f}, 0.6f},
    {P::Cube, {0.42f, 0.22f, -0.42f}, {0.1f, 0.44f, 0.1f}, 0.6f},
    {P::Cube, {-0.42f, 0.22f, 0.42f}, {0.1f, 0.44f, 0.1f}, 0.6f},
    {P::Cube, {0.42f, 0.22f, 0.42f}, {0.1f, 0.44f, 0.1f}, 0.6f},
};
// Rides along +z; the wheels are cylinders turned on their side.
constexpr ShapePart kBicycle[] = {
    {P::Cylinder, {0, 0.3f, -0.3f}, {0.08f, 0.6f, 0.4f}, 1, kDark, Limb::None, {}, 0, true},
    {P::Cylinder, {0, 0.3f, 0.3f}, {0.08f, 0.6f, 0.4f}, 1, kDark, Limb::None, {}, 0, true},
    {P::Cube, {0, 0.55f, 0}, {0.08f, 0.08f, 0.7f}},
    {P::Cube, {0, 0.45f, -0.12f}, {0.08f, 0.4f, 0.08f}},
    {P::Cube, {0, 0.7f, -0.12f}, {0.25f, 0.06f, 0.2f}, 1, kDark},
    {P::Cube, {0, 0.7f, 0.3f}, {0.08f, 0.35f, 0.08f}},
    {P::Cube, {0, 0.88f, 0.3f}, {0.6f, 0.05f, 0.05f}, 1, kDark},
};
// Facing +z, about 1.8 m tall at size y = 1.8; legs and arms swing about hips and shoulders.
constexpr ShapePart kPerson[] = {
    {P::Cube, {-0.22f, 0.23f, 0}, {0.36f, 0.46f, 0.5f}, 0.55f, 0, Limb::LeftLeg, {-0.22f, 0.46f, 0}},
    {P::Cube, {0.22f, 0.23f, 0}, {0.36f, 0.46f, 0.5f}, 0.55f, 0, Limb::RightLeg, {0.22f, 0.46f, 0}},
    {P::Cube, {0, 0.62f, 0}, {0.9f, 0.34f, 0.75f}},
    {P::Sphere, {0, 0.88f, 0}, {0.62f, 0.24f, 0.8f}, 1, kSkin},
    {P::Cube, {-0.57f, 0.62f, 0}, {0.22f, 0.32f, 0.3f}, 0.85f, 0, Limb::LeftArm, {-0.57f, 0.77f, 0}},
    {P::Cube, {0.57f, 0.62f, 0}, {0.22f, 0.32f, 0.3f}, 0.85f, 0, Limb::RightArm, {0.57f, 0.77f, 0}},
};
// The paler patch is raised to span 0.05 to 1.05, so its top shows above the note instead of
// coinciding with it.
constexpr ShapePart kBanknote[] = {
    {P::Cube, {0, 0.5f, 0}, {1, 1, 1}},
    {P::Cube, {0, 0.55f, 0}, {0.3f, 1, 0.5f}, 1.25f},
};
// Five points around a hub, standing up and facing +z.
constexpr ShapePart kStar[] = {
    {P::Cylinder, {0, 0.5f, 0}, {0.4f, 0.4f, 0.4f}, 1, kGold},
    {P::Cube, {0, 0.78f, 0}, {0.16f, 0.44f, 0.16f}, 1, kGold},
    {P::Cube, {0.27f, 0.59f, 0}, {0.16f, 0.44f, 0.16f}, 1, kGold, Limb::None, {}, -72},
    {P::Cube, {-0.27f, 0.59f, 0}, {0.16f, 0.44f, 0.16f}, 1, kGold, Limb::None, {}, 72},
    {P::Cube, {0.165f, 0.27f, 0}, {0.16f, 0.44f, 0.16f}, 1, kGold, Limb::None, {}, -144},
    {P::Cube, {-0.165f, 0.27f, 0}, {0.16f, 0.44f, 0.16f}, 1, kGold, Limb::None, {}, 144},
};
constexpr ShapePart kSerumBag[] = {
    {P::Cube, {0, 0.4f, 0}, {1, 0.8f, 0.5f}},
    {P::Cylinder, {0, 0.9f, 0}, {0.25f, 0.2f, 0.25f}, 1, kWhite},
};
// The brown disc ends at 0.95, above the body's 0.9, or the solid body would hide it. The handle
// starts at x 0.35, inside the wall's 0.4, so no gap shows.
constexpr ShapePart kCup[] = {
    {P::Cylinder, {0, 0.45f, 0}, {0.8f, 0.9f, 0.8f}},
    {P::Cylinder, {0, 0.92f, 0}, {0.7f, 0.06f, 0.7f}, 1, 0x5A3A22},
    {P::Cube, {0.45f, 0.5f, 0}, {0.2f, 0.4f, 0.12f}},
};
// Every part has a fixed colour, so the shape's own colour does not show.
constexpr ShapePart kPlant[] = {
    {P::Cylinder, {0, 0.18f, 0}, {0.6f, 0.36f, 0.6f}, 1, kWood},
    {P::Sphere, {0, 0.62f, 0}, {1, 0.6f, 1}, 1, kLeaf},
    {P::Sphere, {0.1f, 0.85f, 0.05f}, {0.6f, 0.35f, 0.6f}, 1, kLeaf},
};
// The inner panel is 1.1 deep, so it stands out by 0.05 on both faces; the knob is on the +z face
// only.
constexpr ShapePart kDoor[] = {
    {P::Cube, {0, 0.5f, 0}, {1, 1, 1}},
    {P::Cube, {0, 0.5f, 0}, {0.8f, 0.9f, 1.1f}, 0.85f},
    {P::Sphere, {0.3f, 0.5f, 0.6f}, {0.08f, 0.05f, 0.2f}, 1, kGold},
};
} // namespace

std::span<const ShapePart> ShapeParts(VisualShape shape) {
    switch (shape) {
    case VisualShape::Box: return kBox;
    case VisualShape::Cylinder: return kCylinder;
    case VisualShape::Sphere: return kSphere;
    case VisualShape::Capsule: return kCapsule;
    case VisualShape::Bed: return kBed;
    case VisualShape::Desk: return kDesk;
    case VisualShape::Shelf: return kShelf;
    case VisualShape::Table: return kTable;
    case VisualShape::Chair: return kChair;
    // The wheels turn sideways before sizing, so 0.08 is their width. They are round when the
    // size's z is 1.5 times its y, as 0.6 y then equals 0.4 z.
    case VisualShape::Bicycle: return kBicycle;
    // Each leg pivots at its top, 0.23 + 0.23 = 0.46, so a swing moves the foot and leaves the hip
    // in place.
    case VisualShape::Person: return kPerson;
    case VisualShape::Banknote: return kBanknote;
    // Each point's centre lies 0.28 from the hub at y 0.5: for 72 degrees, 0.28 sin 72 = 0.27
    // across and 0.5 + 0.28 cos 72 = 0.59 up. A changed roll needs a new centre.
    case VisualShape::Star: return kStar;
    case VisualShape::SerumBag: return kSerumBag;
    case VisualShape::Cup: return kCup;
    case VisualShape::Plant: return kPlant;
    case VisualShape::Door: return kDoor;
    }
    // Reached only by a value without a case above; it yields a plain box rather than an empty
    // span.
    return kBox;
}
