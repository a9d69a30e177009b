#pragma once
#include "engine/core/Component.h"
#include "engine/data/FieldReader.h"
#include "game/core/Multicast.h"

class NavMeshSurface;

// On the floor that carries the navigation surface: rebuilds the navigation mesh when
// the walkable floor changes, asked directly by purchasable zones or through the static
// rebuild channel (StaticEventHandler::Invoke_BakeNavMesh). Listens on that channel from
// its injection until it is destroyed. Uses, does not own, the surface.
//
// Requests are merged: the build runs in the first LateUpdate with no request since the
// one before, so the zones a loaded save opens over its first frames, or the several
// parts of one opening, cost one build. A build that would give the mesh it already has
// (same boxes) is skipped.
class NavMeshBaker : public Component {
public:
    ~NavMeshBaker() override;

    void Inject(IObjectResolver& resolver) override;
    // Takes the surface, listens for rebuild requests and asks for the first build.
    void Construct();
    void Init();
    // Asks for a rebuild (merged with the others of this frame and the next); without a
    // surface logs "Null Nav Mesh Surface" and keeps the old mesh.
    void OnBakeNavMesh();
    // Builds now if a build was asked for (tests, and code that must walk the new floor
    // in the same frame).
    void BakeNow();

    void LateUpdate() override;
    void OnDestroy() override { StopListening(); }

    [[nodiscard]] NavMeshSurface* Surface() const { return _navMeshSurface; }
    [[nodiscard]] bool BakePending() const { return _pending; }

private:
    void StopListening();

    NavMeshSurface* _navMeshSurface = nullptr; // on the same object
    ListenerId _bakeListener = 0;              // 0 while not listening
    bool _pending = false;                     // a build was asked for and has not run
    bool _askedSinceLateUpdate = false;        // a request came after the last LateUpdate
};
