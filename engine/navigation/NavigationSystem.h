#pragma once
#include <memory>
#include <vector>

#include "engine/core/WorldSystem.h"
#include "engine/navigation/NavWorld.h"

class NavMeshAgent;

// The scene's navigation: one NavWorld shared by every agent component. Owned by the
// World. Agents walk in Animate (after Update and routines, before LateUpdate), and
// their objects are placed where the crowd put them right after.
class NavigationSystem : public WorldSystem {
public:
    explicit NavigationSystem(const NavWorldSettings& settings = {})
        : _nav(std::make_unique<NavWorld>(settings)), _settings(settings) {}

    [[nodiscard]] NavWorld& Nav() { return *_nav; }
    [[nodiscard]] const NavWorld& Nav() const { return *_nav; }
    [[nodiscard]] int RebuildCount() const { return _rebuilds; }
    // Tiles Recast ran for over every rebuild; the others were kept from the mesh before.
    [[nodiscard]] int TilesRebuilt() const { return _tilesRebuilt; }

    bool Rebuild(const NavMeshGeometry& geometry);

    void Animate(World&, float dt) override;
    void OnSceneUnloading(Scene&) override;

    // Called by agent components as they are enabled and disabled.
    void Attach(NavMeshAgent& agent) { _agents.push_back(&agent); }
    void Detach(NavMeshAgent& agent);

private:
    std::unique_ptr<NavWorld> _nav;
    NavWorldSettings _settings;
    std::vector<NavMeshAgent*> _agents; // enabled agents, in enable order
    std::vector<NavMeshAgent*> _walk;   // scratch: the agents being placed this frame
    int _rebuilds = 0;
    int _tilesRebuilt = 0;
};
