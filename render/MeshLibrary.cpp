/*
 * Generates triangle lists for a cube, cylinder and sphere centred on the origin. Build picks the
 * shape, whose method walks its faces and passes corners plus a rough outward direction to Quad or
 * Triangle, which append to the caller's list. Corners are repeated for every triangle rather than
 * indexed, so each triangle carries its own flat normal. Nothing is kept between calls.
 */
#include "render/MeshLibrary.h"

#include <cmath>

namespace {
constexpr int kRoundSides = 12; // enough to read as round from the game's camera distance, few enough to look low-poly
constexpr int kSphereRings = 6;

// The normal comes from the cross product of two edges; `outward` only decides its sign, so it
// need not have unit length.
void Triangle(std::vector<MeshVertex>& out, const Vector3& a, const Vector3& b, const Vector3& c,
              const Vector3& outward) {
    Vector3 normal = glm::cross(b - a, c - a);
    // Corners that coincide or lie in one line give a cross product near zero, which has no
    // direction to normalise, so the triangle is dropped.
    if (glm::length(normal) < 1e-8f) return;
    normal = glm::normalize(normal);
    // Culling stays off, so winding only matters for the normal: point it away from the centre.
    if (glm::dot(normal, outward) < 0.0f) normal = -normal;
    out.push_back({a, normal});
    out.push_back({b, normal});
    out.push_back({c, normal});
}

// Splits along a-c, so the corners must come in order around the edge.
void Quad(std::vector<MeshVertex>& out, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
          const Vector3& outward) {
    Triangle(out, a, b, c, outward);
    Triangle(out, a, c, d, outward);
}

Vector3 Around(float angle, float y, float radius) { return {std::cos(angle) * radius, y, std::sin(angle) * radius}; }
} // namespace

std::vector<MeshVertex> MeshLibrary::Build(Primitive primitive) {
    switch (primitive) {
    case Primitive::Cube: return Cube();
    case Primitive::Cylinder: return Cylinder();
    case Primitive::Sphere: return Sphere();
    }
    return {};
}

std::vector<MeshVertex> MeshLibrary::Cube() {
    std::vector<MeshVertex> out;
    const float h = 0.5f;
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.0f, 1.0f}) {
            Vector3 n(0.0f);
            n[axis] = side;
            const int u = (axis + 1) % 3;
            const int v = (axis + 2) % 3;
            // su and sv are -1 or 1 along the face's own two axes: for axis 0 and side 1,
            // corner(-1, 1) gives (0.5, -0.5, 0.5).
            auto corner = [&](float su, float sv) {
                Vector3 p = n * h;
                p[u] = su * h;
                p[v] = sv * h;
                return p;
            };
            Quad(out, corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1), n);
        }
    return out;
}

std::vector<MeshVertex> MeshLibrary::Cylinder() {
    std::vector<MeshVertex> out;
    const float r = 0.5f;
    const float step = 2.0f * Math::Pi / kRoundSides;
    for (int i = 0; i < kRoundSides; ++i) {
        const float a0 = step * static_cast<float>(i);
        const float a1 = a0 + step;
        // Outward direction at the facet's middle angle: 15 degrees for i = 0, between corners at
        // 0 and 30.
        const Vector3 mid = Around(a0 + step * 0.5f, 0.0f, 1.0f);
        Quad(out, Around(a0, -r, r), Around(a1, -r, r), Around(a1, r, r), Around(a0, r, r), mid);
        Triangle(out, {0, r, 0}, Around(a0, r, r), Around(a1, r, r), {0, 1, 0});
        Triangle(out, {0, -r, 0}, Around(a1, -r, r), Around(a0, -r, r), {0, -1, 0});
    }
    return out;
}

std::vector<MeshVertex> MeshLibrary::Sphere() {
    std::vector<MeshVertex> out;
    const float r = 0.5f;
    // Ring 0 is the top pole and ring 6 the bottom one; side 12 comes back round to side 0.
    auto point = [&](int ring, int side) {
        const float polar = Math::Pi * static_cast<float>(ring) / kSphereRings;
        const float azimuth = 2.0f * Math::Pi * static_cast<float>(side) / kRoundSides;
        return Vector3(std::sin(polar) * std::cos(azimuth), std::cos(polar), std::sin(polar) * std::sin(azimuth)) * r;
    };
    for (int ring = 0; ring < kSphereRings; ++ring)
        for (int side = 0; side < kRoundSides; ++side) {
            const Vector3 a = point(ring, side), b = point(ring, side + 1);
            const Vector3 c = point(ring + 1, side + 1), d = point(ring + 1, side);
            const Vector3 outward = (a + b + c + d) * 0.25f;
            // At the top pole a and b coincide, at the bottom c and d, so one triangle fills the
            // patch; a quad would add a degenerate second one.
            if (ring == 0)
                Triangle(out, a, c, d, outward);
            else if (ring == kSphereRings - 1)
                Triangle(out, a, b, d, outward);
            else
                Quad(out, a, b, c, d, outward);
        }
    return out;
}
