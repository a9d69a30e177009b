#include "bot/GuidanceWatch.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/visual/Camera.h"
#include "game/hospital/Customer.h"
#include "game/presentation/CameraManager.h"
#include "game/presentation/TutorialManager.h"
#include "game/progression/MissionManager.h"
#include "game/progression/MissionNotification.h"

void GuidanceWatch::NewSession() {
    _flightsBefore += _flights;
    _flights = 0;
    _looksBefore += _looks;
    _looks = 0;
    _still.clear();
}

int GuidanceWatch::MissionsShown(int missionsTotal) const {
    return static_cast<int>(std::count_if(_missionsShown.begin(), _missionsShown.end(),
                                          [missionsTotal](int index) { return index < missionsTotal; }));
}

void GuidanceWatch::Observe(World& world) {
    Scene& scene = world.GetScene();
    if (const auto* missions = scene.FindObjectOfType<MissionManager>(true))
        if (missions->LastShownIndex() >= 0) _missionsShown.insert(missions->LastShownIndex());
    if (const auto* tutorial = scene.FindObjectOfType<TutorialManager>(true)) {
        _flights = tutorial->FlightsFlown();
        _looks = tutorial->AreaLooks();
    }
    if (const auto* cameras = scene.FindObjectOfType<CameraManager>(true))
        if (Camera::Main(scene) != cameras->LiveCamera()) ++_cameraMismatchFrames;

    // Agents with somewhere to go that do not move: a jam, a wall, a lost path.
    const double dt = world.Time().deltaTime;
    std::map<int, double> still;
    for (NavMeshAgent* agent : scene.FindObjectsOfType<NavMeshAgent>()) {
        if (!agent->Enabled() || !agent->IsActive() || !agent->HasPath() || agent->PathPending()) continue;
        const auto* customer = agent->GetComponent<Customer>();
        // Staff count as there within their radius, as their own arrival checks do.
        const float arrival =
            customer ? customer->ArrivalDistance() : std::max(agent->stoppingDistance, agent->radius);
        if (agent->RemainingDistance() <= arrival) continue;
        const Vector3 v = agent->Velocity();
        if (v.x * v.x + v.z * v.z >= StillSpeed * StillSpeed) continue;
        const int id = agent->GetInstanceID();
        const auto it = _still.find(id);
        const double seconds = (it == _still.end() ? 0.0 : it->second) + dt;
        still[id] = seconds;
        _stuckMax = std::max(_stuckMax, seconds);
    }
    _still = std::move(still);
}
