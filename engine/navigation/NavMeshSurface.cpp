/*
 * Turns the box components below a surface object into plain navigation geometry and hands it to
 * the world's NavigationSystem for a rebuild. The boxes are read afresh at each build, so moved or
 * switched objects count from the next one.
 */
#include "engine/navigation/NavMeshSurface.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/navigation/NavigationSystem.h"

void NavMeshBox::Describe(FieldList<NavMeshBox>& f) {
    f.Field("area", &NavMeshBox::area).Field("center", &NavMeshBox::center).Field("size", &NavMeshBox::size);
}

NavBox NavMeshBox::WorldBox() const {
    const Transform& t = GetTransform();
    // A mirrored object has a negative scale, which would otherwise turn the half extents
    // negative.
    const Vector3 scale = glm::abs(t.LossyScale());
    NavBox box;
    box.center = t.TransformPoint(center);
    // A size of 0 on one axis becomes a half extent of 0.001, so the box is 0.002 thick there.
    box.halfExtents = glm::max(size * scale * 0.5f, Vector3(0.001f)); // a flat box still needs a body
    box.rotation = t.Rotation();
    return box;
}

NavMeshGeometry NavMeshSurface::CollectGeometry() {
    NavMeshGeometry geometry;
    for (NavMeshBox* box : GetGameObject().GetComponentsInChildren<NavMeshBox>(false)) {
        if (!box->Enabled()) continue;
        if (box->area == NavMeshBox::Area::Walkable)
            geometry.AddWalkableBox(box->WorldBox());
        else
            geometry.AddObstacleBox(box->WorldBox());
    }
    return geometry;
}

bool NavMeshSurface::BuildNavMesh() {
    auto* system = GetWorld().GetSystem<NavigationSystem>();
    if (!system) {
        Debug::LogError("NavMeshSurface on '{}': the world has no NavigationSystem", Name());
        return false;
    }
    return system->Rebuild(CollectGeometry());
}
