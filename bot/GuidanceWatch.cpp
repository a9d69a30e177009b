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
    _still.Clear();
}

int GuidanceWatch::MissionsShown(int missionsTotal) const {
    return static_cast<int>(std::count_if(_missionsShown.begin(), _missionsShown.end(),
                                          [missionsTotal](int index) { return index < missionsTotal; }));
}

void GuidanceWatch::Observe(World& world) {
    Scene& scene = world.GetScene();
    if (const auto* missions = scene.FindObjectOfType<MissionManager>(true))
        if (const int shown = missions->LastShownIndex(); shown >= 0 && shown != _lastShown) {
            _missionsShown.insert(shown);
            _lastShown = shown; // the same panel stays up for many frames
        }
    if (const auto* tutorial = scene.FindObjectOfType<TutorialManager>(true)) {
        _flights = tutorial->FlightsFlown();
        _looks = tutorial->AreaLooks();
    }
    if (const auto* cameras = scene.FindObjectOfType<CameraManager>(true))
        if (Camera::Main(scene) != cameras->LiveCamera()) ++_cameraMismatchFrames;

    // Agents with somewhere to go that do not move: a jam, a wall, a lost path.
    const double dt = world.Time().deltaTime;
    _still.Begin();
    for (NavMeshAgent* agent : scene.ObjectsOfType<NavMeshAgent>()) {
        if (!agent->Enabled() || !agent->IsActive() || !agent->HasPath() || agent->PathPending()) continue;
        // Most agents are walking: the speed is the cheap test, so the distance left (a
        // path query) and the patient's own arrival distance are asked only of those that stand.
        const Vector3 v = agent->Velocity();
        if (v.x * v.x + v.z * v.z >= StillSpeed * StillSpeed) continue;
        const auto* customer = agent->GetComponent<Customer>();
        // Staff count as there within their radius, as their own arrival checks do.
        const float arrival =
            customer ? customer->ArrivalDistance() : std::max(agent->stoppingDistance, agent->radius);
        if (agent->RemainingDistance() <= arrival) continue;
        const int id = agent->GetInstanceID();
        const double* before = _still.Last(id);
        const double seconds = (before ? *before : 0.0) + dt;
        _still.Set(id, seconds);
        _stuckMax = std::max(_stuckMax, seconds);
    }
    _still.Commit();
}
