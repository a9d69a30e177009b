#include "engine/navigation/NavigationSystem.h"

#include <algorithm>

#include "engine/navigation/NavMeshAgent.h"

bool NavigationSystem::Rebuild(const NavMeshGeometry& geometry) {
    ++_rebuilds;
    const bool built = _nav->Rebuild(geometry);
    if (!built) return false;
    _tilesRebuilt += _nav->Mesh().RebuiltTileCount();
    // The crowd puts every agent back on the new mesh at once; its object follows now, not
    // at the next step: furniture that appears with an opening zone is often shown while the
    // world is paused for its camera flight, and a walker caught there would stand in it.
    _walk.assign(_agents.begin(), _agents.end());
    for (NavMeshAgent* agent : _walk) agent->SyncFromCrowd();
    return true;
}

void NavigationSystem::Animate(World&, float dt) {
    _nav->Update(dt);
    // A copy, since an agent placed by the crowd may switch itself or another off; kept
    // between frames so a steady frame allocates nothing.
    _walk.assign(_agents.begin(), _agents.end());
    for (NavMeshAgent* agent : _walk) agent->SyncFromCrowd();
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
