#include "bot/WallWatch.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/visual/Visual.h"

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
} // namespace

float WallWatch::Overlap(const Vector3& centre, float radius, const Visual& wall) {
    const Matrix4 shapeToWorld = glm::translate(wall.GetTransform().LocalToWorldMatrix(), wall.offset);
    const Vector3 origin(shapeToWorld * glm::vec4(0, 0, 0, 1));
    // The outline's two floor axes as the wall stands in the world (turned and scaled).
    Vector3 axisX(shapeToWorld * glm::vec4(1, 0, 0, 0)), axisZ(shapeToWorld * glm::vec4(0, 0, 1, 0));
    axisX.y = axisZ.y = 0.0f;
    const float lengthX = glm::length(axisX), lengthZ = glm::length(axisZ);
    if (lengthX < 1e-6f || lengthZ < 1e-6f) return 0.0f;
    const float halfX = 0.5f * wall.size.x * lengthX, halfZ = 0.5f * wall.size.z * lengthZ;
    const Vector3 d(centre.x - origin.x, 0.0f, centre.z - origin.z);
    const float u = glm::dot(d, axisX / lengthX), v = glm::dot(d, axisZ / lengthZ);
    const float du = std::max(0.0f, std::abs(u) - halfX), dv = std::max(0.0f, std::abs(v) - halfZ);
    // Outside: how far the circle reaches past the nearest edge; inside: the radius plus how deep the centre is.
    const float outside = std::hypot(du, dv);
    const float inside = (du == 0.0f && dv == 0.0f) ? std::min(halfX - std::abs(u), halfZ - std::abs(v)) : 0.0f;
    return std::max(0.0f, radius - outside + inside);
}

void WallWatch::Observe(World& world) {
    if (_frames++ % SampleFrames != 0) return;
    _walls.clear();
    _figures.clear();
    for (const Visual* visual : world.GetScene().ObjectsOfType<Visual>()) {
        if (Wall(*visual)) _walls.push_back(visual);
        if (Standing(*visual)) _figures.push_back(visual);
    }
    bool player = false, other = false;
    for (const Visual* figure : _figures) {
        const Vector3 at = figure->GetTransform().Position();
        const float radius = FootprintRadius(*figure);
        const bool isPlayer = figure->GetGameObject().CompareTag("Player");
        for (const Visual* wall : _walls) {
            const float overlap = Overlap(at, radius, *wall);
            if (overlap <= 0.0f) continue;
            player = player || isPlayer;
            other = other || !isPlayer;
            _deepest = std::max(_deepest, overlap);
            if (_first.empty())
                _first = "'" + figure->GetGameObject().Name() + "' " + std::to_string(overlap) + " m into wall '" +
                         wall->GetGameObject().Name() + "' at " + std::to_string(world.Time().time) + " s";
        }
    }
    _playerOverlaps += player ? 1 : 0;
    _otherOverlaps += other ? 1 : 0;
}
