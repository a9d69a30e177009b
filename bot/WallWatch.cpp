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

std::string Metres(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(value));
    return text;
}
} // namespace

WallWatch::FloorRect WallWatch::RectOf(const Visual& wall) {
    const Matrix4 shapeToWorld = glm::translate(wall.GetTransform().LocalToWorldMatrix(), wall.offset);
    FloorRect rect;
    rect.origin = Vector3(shapeToWorld * glm::vec4(0, 0, 0, 1));
    // The outline's two floor axes as the wall stands in the world (turned and scaled).
    Vector3 axisX(shapeToWorld * glm::vec4(1, 0, 0, 0)), axisZ(shapeToWorld * glm::vec4(0, 0, 1, 0));
    axisX.y = axisZ.y = 0.0f;
    const float lengthX = glm::length(axisX), lengthZ = glm::length(axisZ);
    if (lengthX < 1e-6f || lengthZ < 1e-6f) return rect;
    rect.axisX = axisX / lengthX;
    rect.axisZ = axisZ / lengthZ;
    rect.halfX = 0.5f * wall.size.x * lengthX;
    rect.halfZ = 0.5f * wall.size.z * lengthZ;
    rect.reach = std::hypot(rect.halfX, rect.halfZ);
    rect.flat = false;
    return rect;
}

WallWatch::FloorRect WallWatch::RectOf(const NavBox& obstacle) {
    Vector3 axisX = obstacle.rotation * Vector3(1, 0, 0), axisZ = obstacle.rotation * Vector3(0, 0, 1);
    axisX.y = axisZ.y = 0.0f;
    FloorRect rect;
    rect.origin = obstacle.center;
    const float lengthX = glm::length(axisX), lengthZ = glm::length(axisZ);
    if (lengthX < 1e-6f || lengthZ < 1e-6f) return rect;
    rect.axisX = axisX / lengthX;
    rect.axisZ = axisZ / lengthZ;
    rect.halfX = obstacle.halfExtents.x * lengthX;
    rect.halfZ = obstacle.halfExtents.z * lengthZ;
    rect.reach = std::hypot(rect.halfX, rect.halfZ);
    rect.flat = false;
    return rect;
}

float WallWatch::Overlap(const Vector3& centre, float radius, const FloorRect& rect) {
    if (rect.flat) return 0.0f;
    // Farther than the outline's corners (with a centimetre to spare for rounding) is clear.
    const float dx = centre.x - rect.origin.x, dz = centre.z - rect.origin.z, far = radius + rect.reach + 0.01f;
    if (dx * dx + dz * dz > far * far) return 0.0f;
    return RectangleOverlap(centre, radius, rect.origin, rect.axisX, rect.axisZ, rect.halfX, rect.halfZ);
}

float WallWatch::Overlap(const Vector3& centre, float radius, const Visual& wall) {
    return Overlap(centre, radius, RectOf(wall));
}

float WallWatch::Overlap(const Vector3& centre, float radius, const NavBox& obstacle) {
    return Overlap(centre, radius, RectOf(obstacle));
}

namespace {
// The part of IsFurniture that only the tree can change.
bool FurnitureByTree(const NavMeshBox& box) {
    if (const Visual* visual = box.GetComponent<Visual>(); visual && visual->cutaway) return false;
    // Only the boxes a surface collects are cut out of the mesh.
    return box.GetComponentInParent<NavMeshSurface>() != nullptr;
}
bool FurnitureNow(const NavMeshBox& box) {
    return box.area == NavMeshBox::Area::Obstacle && box.Enabled() && box.GetGameObject().ActiveInHierarchy();
}
} // namespace

bool WallWatch::IsFurniture(const NavMeshBox& box) { return FurnitureNow(box) && FurnitureByTree(box); }

bool WallWatch::ScanHolds(const Scene& scene) const {
    return _scanned == &scene && _scannedGeneration == scene.TreeGeneration();
}

void WallWatch::Scan(Scene& scene) {
    _scanned = &scene;
    _scannedGeneration = scene.TreeGeneration();
    _wallPieces.clear();
    _figurePieces.clear();
    _boxPieces.clear();
    for (Visual* visual : scene.ObjectsOfType<Visual>(true)) {
        if (visual->cutaway) _wallPieces.emplace_back(visual);
        if (visual->shape == VisualShape::Person) _figurePieces.emplace_back(visual);
    }
    for (NavMeshBox* box : scene.ObjectsOfType<NavMeshBox>(true))
        if (FurnitureByTree(*box)) _boxPieces.emplace_back(box);
}

bool WallWatch::Gather() {
    _walls.clear();
    _figures.clear();
    _furniture.clear();
    for (const Ref<Visual>& piece : _wallPieces) {
        const Visual* visual = piece.Get();
        if (!visual) return false;
        if (Wall(*visual)) _walls.push_back(visual);
    }
    for (const Ref<Visual>& piece : _figurePieces) {
        const Visual* visual = piece.Get();
        if (!visual) return false;
        if (Standing(*visual)) _figures.push_back(visual);
    }
    for (const Ref<NavMeshBox>& piece : _boxPieces) {
        const NavMeshBox* box = piece.Get();
        if (!box) return false;
        if (FurnitureNow(*box)) _furniture.push_back(box);
    }
    return true;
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
    // A quarter frame of slack keeps the sixth frame at 60 per second from rounding past the mark;
    // a clock that went back is a new scene or session.
    const GameTime& time = world.Time();
    if (_lastSample && time.time >= *_lastSample &&
        time.time + 0.25 * static_cast<double>(time.frameDeltaTime) < *_lastSample + SampleSeconds)
        return;
    _lastSample = time.time;
    Scene& scene = world.GetScene();
    if (!ScanHolds(scene) || !Gather()) {
        // A piece kept from an earlier tree has gone: that scene is gone, look afresh.
        Scan(scene);
        (void)Gather();
    }
    // Each outline once a sample, not once per figure.
    _wallRects.clear();
    _furnitureRects.clear();
    for (const Visual* wall : _walls) _wallRects.push_back(RectOf(*wall));
    for (const NavMeshBox* box : _furniture) _furnitureRects.push_back(RectOf(box->WorldBox()));
    bool player = false, other = false, playerInFurniture = false, otherInFurniture = false;
    for (const Visual* figure : _figures) {
        const Vector3 at = figure->GetTransform().Position();
        const float radius = FootprintRadius(*figure);
        const GameObject& body = figure->GetGameObject();
        const bool isPlayer = body.CompareTag("Player");
        for (size_t w = 0; w < _walls.size(); ++w) {
            const Visual* wall = _walls[w];
            const float overlap = Overlap(at, radius, _wallRects[w]);
            if (overlap <= 0.0f) continue;
            player = player || isPlayer;
            other = other || !isPlayer;
            _deepest = std::max(_deepest, overlap);
            if (_first.empty())
                _first = "'" + body.Name() + "' " + std::to_string(overlap) + " m into wall '" +
                         wall->GetGameObject().Name() + "' at " + std::to_string(world.Time().time) + " s";
        }
        std::optional<const Transform*> place; // found at the first piece the figure reaches
        for (size_t f = 0; f < _furniture.size(); ++f) {
            const NavMeshBox* box = _furniture[f];
            const FloorRect& outline = _furnitureRects[f];
            const float overlap = Overlap(at, radius, outline);
            if (overlap <= 0.0f) continue;
            if (!place) place = RestingPlace(body);
            if (*place && Overlap((*place)->Position(), 0.0f, outline) > 0.0f) continue; // on its bed, at its table
            playerInFurniture = playerInFurniture || isPlayer;
            otherInFurniture = otherInFurniture || !isPlayer;
            _deepestFurniture = std::max(_deepestFurniture, overlap);
            if (_firstFurniture.empty())
                _firstFurniture = "'" + body.Name() + "' " + Metres(overlap) + " m into '" + box->GetGameObject().Name() +
                                  "' (" + Metres(outline.origin.x) + ", " + Metres(outline.origin.z) + ") at (" +
                                  Metres(at.x) + ", " + Metres(at.z) + ") " + std::to_string(world.Time().time) + " s";
        }
    }
    _playerOverlaps += player ? 1 : 0;
    _otherOverlaps += other ? 1 : 0;
    _playerFurniture += playerInFurniture ? 1 : 0;
    _otherFurniture += otherInFurniture ? 1 : 0;
}
