#pragma once

// NavMeshData names its mesh by Detour's class, which the browser build does not link: here
// the class is a handle on the mesh the page's Recast/Detour built (web/nav/ClinicNav.mjs),
// released when the handle goes. Owned by the NavMeshData that holds it.
class dtNavMesh {
public:
    explicit dtNavMesh(int bridgeId) : _bridgeId(bridgeId) {}
    ~dtNavMesh();
    dtNavMesh(const dtNavMesh&) = delete;
    dtNavMesh& operator=(const dtNavMesh&) = delete;

    [[nodiscard]] int BridgeId() const { return _bridgeId; }

private:
    int _bridgeId; // the bridge's mesh id, never 0
};
