#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/FieldReader.h"
#include "engine/navigation/NavMeshGeometry.h"

// Marks an object's box as navigation input: a walkable floor slab (its top face) or
// an obstacle that cuts the floor. Only active, enabled boxes count at a build.
class NavMeshBox : public Component {
public:
    enum class Area { Walkable, Obstacle };
    Area area = Area::Walkable;
    Vector3 center{0.0f}; // local units
    Vector3 size{1.0f};   // local units, scaled by the object's world scale

    static void Describe(FieldList<NavMeshBox>& f);
    [[nodiscard]] NavBox WorldBox() const;
};

template <> struct EnumNames<NavMeshBox::Area> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"Walkable", "Obstacle"};
};

// The navigation surface: collects the boxes of the active objects below it and
// rebuilds the world's mesh synchronously when asked. A floor switched off is gone
// after the next build; one switched on becomes walkable only then.
class NavMeshSurface : public Component {
public:
    static void Describe(FieldList<NavMeshSurface>&) {}

    [[nodiscard]] NavMeshGeometry CollectGeometry();
    // Returns false (and the old mesh stays) when the build fails.
    bool BuildNavMesh();
};
