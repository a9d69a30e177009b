#include "bot/WallWatch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/visual/Visual.h"
#include "game/cafe/CafeTable.h"
#include "game/hospital/Customer.h"
#include "game/hospital/RoomBase.h"

namespace {
// A figure standing in the scene: a Person shape, switched on.
bool Standing(const Visual& visual) {
    return visual.shape == VisualShape::Person && visual.Enabled() && visual.GetGameObject().ActiveInHierarchy();
}
bool Wall(const Visual& visual) {
    return visual.cutaway && visual.Enabled() && visual.GetGameObject().ActiveInHierarchy();
}
// Half the wider side of the figure's drawn body, as scaled in the world.
float FootprintRadius(const Visual& figure) {
    const Vector3 scale = figure.GetTransform().LossyScale();
    return 0.5f * std::max(std::abs(figure.size.x * scale.x), std::abs(figure.size.z * scale.z));
}

// How far a circle reaches into a rectangle on the floor: `origin` its centre, `axisX` and
// `axisZ` its two floor axes (unit length), `halfX` and `halfZ` its half sides.
float RectangleOverlap(const Vector3& centre, float radius, const Vector3& origin, const Vector3& axisX,
                       const Vector3& axisZ, float halfX, float halfZ) {
    const Vector3 d(centre.x - origin.x, 0.0f, centre.z - origin.z);
    const float u = glm::dot(d, axisX), v = glm::dot(d, axisZ);
    const float du = std::max(0.0f, std::abs(u) - halfX), dv = std::max(0.0f, std::abs(v) - halfZ);
    // Outside: how far the circle reaches past the nearest edge; inside: the radius plus how deep the centre is.
    const float outside = std::hypot(du, dv);
    const float inside = (du == 0.0f && dv == 0.0f) ? std::min(halfX - std::abs(u), halfZ - std::abs(v)) : 0.0f;
    return std::max(0.0f, radius - outside + inside);
}

// Whether a point on the floor lies inside an obstacle's floor plan.
bool Under(const Vector3& point, const NavBox& box) { return WallWatch::Overlap(point, 0.0f, box) > 0.0f; }

std::string Metres(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(value));
    return text;
}
} // namespace

float WallWatch::Overlap(const Vector3& centre, float radius, const Visual& wall) {
    const Matrix4 shapeToWorld = glm::translate(wall.GetTransform().LocalToWorldMatrix(), wall.offset);
    const Vector3 origin(shapeToWorld * glm::vec4(0, 0, 0, 1));
    // The outline's two floor axes as the wall stands in the world (turned and scaled).
    Vector3 axisX(shapeToWorld * glm::vec4(1, 0, 0, 0)), axisZ(shapeToWorld * glm::vec4(0, 0, 1, 0));
    axisX.y = axisZ.y = 0.0f;
    const float lengthX = glm::length(axisX), lengthZ = glm::length(axisZ);
    if (lengthX < 1e-6f || lengthZ < 1e-6f) return 0.0f;
    return RectangleOverlap(centre, radius, origin, axisX / lengthX, axisZ / lengthZ, 0.5f * wall.size.x * lengthX,
                            0.5f * wall.size.z * lengthZ);
}

float WallWatch::Overlap(const Vector3& centre, float radius, const NavBox& obstacle) {
    Vector3 axisX = obstacle.rotation * Vector3(1, 0, 0), axisZ = obstacle.rotation * Vector3(0, 0, 1);
    axisX.y = axisZ.y = 0.0f;
    const float lengthX = glm::length(axisX), lengthZ = glm::length(axisZ);
    if (lengthX < 1e-6f || lengthZ < 1e-6f) return 0.0f;
    return RectangleOverlap(centre, radius, obstacle.center, axisX / lengthX, axisZ / lengthZ,
                            obstacle.halfExtents.x * lengthX, obstacle.halfExtents.z * lengthZ);
}

bool WallWatch::IsFurniture(const NavMeshBox& box) {
    if (box.area != NavMeshBox::Area::Obstacle || !box.Enabled() || !box.GetGameObject().ActiveInHierarchy())
        return false;
    if (const Visual* visual = box.GetComponent<Visual>(); visual && visual->cutaway) return false;
    // Only the boxes a surface collects are cut out of the mesh.
    return box.GetComponentInParent<NavMeshSurface>() != nullptr;
}

const Transform* WallWatch::RestingPlace(const GameObject& figure) {
    const auto* patient = figure.GetComponent<Customer>();
    if (!patient) return nullptr;
    if (const auto* agent = figure.GetComponent<NavMeshAgent>(); agent && agent->Enabled()) return nullptr; // walking
    const Transform* parent = figure.GetTransform().Parent();
    if (const RoomBase* room = patient->TargetRoom(); room && room->customerHolder && parent == room->customerHolder)
        return room->customerHolder;
    if (const CafeTable* table = patient->TargetCafeTable();
        table && table->customerPoint && patient->TargetLocation() == LocationType::Cafe)
        return table->customerPoint; // its seat
    return nullptr;
}

void WallWatch::Observe(World& world) {
    if (_frames++ % SampleFrames != 0) return;
    _walls.clear();
    _figures.clear();
    _furniture.clear();
    for (const Visual* visual : world.GetScene().ObjectsOfType<Visual>()) {
        if (Wall(*visual)) _walls.push_back(visual);
        if (Standing(*visual)) _figures.push_back(visual);
    }
    for (const NavMeshBox* box : world.GetScene().ObjectsOfType<NavMeshBox>())
        if (IsFurniture(*box)) _furniture.push_back(box);
    bool player = false, other = false, playerInFurniture = false, otherInFurniture = false;
    for (const Visual* figure : _figures) {
        const Vector3 at = figure->GetTransform().Position();
        const float radius = FootprintRadius(*figure);
        const GameObject& body = figure->GetGameObject();
        const bool isPlayer = body.CompareTag("Player");
        for (const Visual* wall : _walls) {
            const float overlap = Overlap(at, radius, *wall);
            if (overlap <= 0.0f) continue;
            player = player || isPlayer;
            other = other || !isPlayer;
            _deepest = std::max(_deepest, overlap);
            if (_first.empty())
                _first = "'" + body.Name() + "' " + std::to_string(overlap) + " m into wall '" +
                         wall->GetGameObject().Name() + "' at " + std::to_string(world.Time().time) + " s";
        }
        const Transform* place = RestingPlace(body);
        for (const NavMeshBox* box : _furniture) {
            const NavBox outline = box->WorldBox();
            const float overlap = Overlap(at, radius, outline);
            if (overlap <= 0.0f) continue;
            if (place && Under(place->Position(), outline)) continue; // lying on its bed, seated at its table
            playerInFurniture = playerInFurniture || isPlayer;
            otherInFurniture = otherInFurniture || !isPlayer;
            _deepestFurniture = std::max(_deepestFurniture, overlap);
            if (_firstFurniture.empty())
                _firstFurniture = "'" + body.Name() + "' " + Metres(overlap) + " m into '" + box->GetGameObject().Name() +
                                  "' (" + Metres(outline.center.x) + ", " + Metres(outline.center.z) + ") at (" +
                                  Metres(at.x) + ", " + Metres(at.z) + ") " + std::to_string(world.Time().time) + " s";
        }
    }
    _playerOverlaps += player ? 1 : 0;
    _otherOverlaps += other ? 1 : 0;
    _playerFurniture += playerInFurniture ? 1 : 0;
    _otherFurniture += otherInFurniture ? 1 : 0;
}
