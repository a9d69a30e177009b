#include "game/presentation/FloorGuide.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/GameTime.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/visual/Visual.h"
#include "game/core/GameSystem.h"
#include "game/progression/MissionManager.h"
#include "game/progression/MissionNotification.h"

namespace {
constexpr float SnapDistance = 3.0f; // metres; a target beside the floor (a pad's centre) still plans
constexpr float DotHeight = 0.03f;   // metres above the floor, clear of its surface
constexpr float DotSize = 0.28f;     // metres across a dot
} // namespace

void FloorGuide::Describe(FieldList<FloorGuide>& f) {
    f.Field("spacing", &FloorGuide::spacing)
        .Field("maxDots", &FloorGuide::maxDots)
        .Field("startGap", &FloorGuide::startGap)
        .Field("arrivedDistance", &FloorGuide::arrivedDistance)
        .Field("refreshSeconds", &FloorGuide::refreshSeconds)
        .Field("color", &FloorGuide::color);
}

void FloorGuide::Start() {
    spacing = std::max(spacing, 0.1f);
    refreshSeconds = std::max(refreshSeconds, 0.01f);
    Scene& scene = GetScene();
    for (int i = 0; i < maxDots; ++i) {
        GameObject* dot = scene.CreateGameObject("GuideDot" + std::to_string(i));
        dot->GetTransform().SetParent(&GetTransform(), false);
        auto* visual = dot->AddComponent<Visual>();
        visual->shape = VisualShape::Cylinder;
        visual->size = Vector3(DotSize, 0.02f, DotSize);
        visual->color = color;
        visual->castShadow = false;
        dot->SetActive(false);
        _dots.push_back(dot);
    }
}

void FloorGuide::Update() {
    _sinceRefresh += Time().deltaTime;
    if (_sinceRefresh < refreshSeconds) return;
    _sinceRefresh = 0.0f;
    Refresh();
}

const Transform* FloorGuide::Target() const {
    const auto* missions = GetScene().FindObjectOfType<MissionManager>();
    const Mission* open = missions ? missions->OpenMission() : nullptr;
    return open && open->tutorialPoint ? &open->tutorialPoint->GetTransform() : nullptr;
}

void FloorGuide::Refresh() {
    const auto* system = GetScene().FindObjectOfType<GameSystem>(true);
    const GameState state = system ? system->CurrentState() : GameState::Running;
    const bool walking = state == GameState::Running || state == GameState::RightRoom || state == GameState::LeftRoom;
    const Transform* target = walking ? Target() : nullptr;
    const GameObject* player = target ? GetScene().FindWithTag("Player") : nullptr;
    auto* navigation = GetWorld().GetSystem<NavigationSystem>();
    if (!target || !player || !navigation) return Hide();

    const Vector3 from = player->GetTransform().Position();
    const Vector3 to = target->Position();
    if (glm::length(Vector3(to.x - from.x, 0.0f, to.z - from.z)) <= arrivedDistance) return Hide();
    const int build = navigation->RebuildCount();
    auto near = [](const Vector3& a, const Vector3& b) { return glm::length(a - b) <= ReplanDistance; };
    const bool sameWay = !_path.empty() && build == _plannedBuild && near(to, _plannedTo);
    if (sameWay && near(from, _shownFrom)) return; // the dots already lie on this way
    // A player walking the shown way is still on the plan; only one who left it, a target
    // that moved or a rebuilt mesh (a door opened) asks for a new one.
    if (!sameWay || !WalkOn(from)) {
        if (!Plan(navigation->Nav(), build, from, to)) return Hide();
        _plannedTo = to;
        _plannedBuild = build;
        _path = _planned;
    }
    _shownFrom = from;

    DotsAlong(_path, spacing, startGap, static_cast<int>(_dots.size()), _dotPoints);
    _dotsShown = static_cast<int>(_dotPoints.size());
    for (size_t i = 0; i < _dots.size(); ++i) {
        GameObject* dot = _dots[i];
        if (i < _dotPoints.size()) {
            dot->GetTransform().SetPosition(_dotPoints[i] + Vector3(0.0f, DotHeight, 0.0f));
            dot->SetActive(true);
        } else {
            dot->SetActive(false);
        }
    }
}

bool FloorGuide::Plan(const NavWorld& nav, int build, const Vector3& from, const Vector3& to) {
    // A mission's target stands still while the player walks about: its floor is looked for once.
    if (build != _endBuild || to != _endOf) {
        _end = nav.SamplePosition(to, SnapDistance);
        _endOf = to;
        _endBuild = build;
    }
    if (!_end) return false;
    ++_plans;
    // The player walks on the mesh: the plan's own snap of its start finds the floor under it.
    nav.FindPath(from, *_end, _planned);
    return !_planned.empty();
}

bool FloorGuide::WalkOn(const Vector3& from) {
    // The nearest point of the plan to the player, seen from above.
    const Vector2 at(from.x, from.z);
    float bestDistance = StrayDistance;
    size_t bestSegment = _planned.size();
    float bestT = 0.0f;
    for (size_t i = 1; i < _planned.size(); ++i) {
        const Vector2 a(_planned[i - 1].x, _planned[i - 1].z);
        const Vector2 ab = Vector2(_planned[i].x, _planned[i].z) - a;
        const float lengthSquared = glm::dot(ab, ab);
        const float t = lengthSquared > 0.0f ? std::clamp(glm::dot(at - a, ab) / lengthSquared, 0.0f, 1.0f) : 0.0f;
        const float distance = glm::length(at - (a + ab * t));
        if (distance <= bestDistance) {
            bestDistance = distance;
            bestSegment = i;
            bestT = t;
        }
    }
    if (bestSegment == _planned.size()) return false;
    // From the player (at the plan's height there) on to the corners still ahead.
    const Vector3& a = _planned[bestSegment - 1];
    const float height = a.y + (_planned[bestSegment].y - a.y) * bestT;
    _path.clear();
    _path.emplace_back(from.x, height, from.z);
    _path.insert(_path.end(), _planned.begin() + static_cast<std::ptrdiff_t>(bestSegment), _planned.end());
    return true;
}

void FloorGuide::Hide() {
    _path.clear();
    _dotsShown = 0;
    for (GameObject* dot : _dots) dot->SetActive(false);
}

std::vector<Vector3> FloorGuide::DotsAlong(const std::vector<Vector3>& corners, float spacing, float startGap,
                                           int limit) {
    std::vector<Vector3> dots;
    DotsAlong(corners, spacing, startGap, limit, dots);
    return dots;
}

void FloorGuide::DotsAlong(const std::vector<Vector3>& corners, float spacing, float startGap, int limit,
                           std::vector<Vector3>& dots) {
    dots.clear();
    if (corners.size() < 2 || spacing <= 0.0f) return;
    float nextAt = startGap; // metres along the path of the next dot
    float walked = 0.0f;
    for (size_t i = 1; i < corners.size() && static_cast<int>(dots.size()) < limit; ++i) {
        const Vector3& a = corners[i - 1];
        const Vector3& b = corners[i];
        const float length = glm::length(b - a);
        while (nextAt <= walked + length && static_cast<int>(dots.size()) < limit) {
            const float t = length > 0.0f ? (nextAt - walked) / length : 0.0f;
            dots.push_back(a + (b - a) * t);
            nextAt += spacing;
        }
        walked += length;
    }
}
