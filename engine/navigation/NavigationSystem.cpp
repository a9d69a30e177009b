#include "engine/navigation/NavigationSystem.h"

#include <algorithm>

#include "engine/navigation/NavMeshAgent.h"

bool NavigationSystem::Rebuild(const NavMeshGeometry& geometry) {
    ++_rebuilds;
    return _nav->Rebuild(geometry);
}

void NavigationSystem::Animate(World&, float dt) {
    _nav->Update(dt);
    const std::vector<NavMeshAgent*> agents = _agents;
    for (NavMeshAgent* agent : agents) agent->SyncFromCrowd();
}

void NavigationSystem::OnSceneUnloading(Scene&) {
    // Every agent of the old scene goes with it; the next scene bakes its own mesh.
    for (NavMeshAgent* agent : _agents) agent->ForgetCrowd();
    _agents.clear();
    _nav = std::make_unique<NavWorld>(_settings);
}

void NavigationSystem::Detach(NavMeshAgent& agent) {
    _agents.erase(std::remove(_agents.begin(), _agents.end(), &agent), _agents.end());
}
