#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "render/FrameList.h"

struct MeshVertex {
    Vector3 position{0.0f}; // metres of the unit shape
    Vector3 normal{0.0f};   // unit; per face, so the low-poly look keeps its facets
};

// The unit primitives, each filling the cube -0.5..0.5 on every axis: a cube, a twelve-sided
// cylinder along y and a low sphere. Plain triangle lists, built once by a back-end.
class MeshLibrary {
public:
    [[nodiscard]] static std::vector<MeshVertex> Build(Primitive primitive);

private:
    static std::vector<MeshVertex> Cube();
    static std::vector<MeshVertex> Cylinder();
    static std::vector<MeshVertex> Sphere();
};
