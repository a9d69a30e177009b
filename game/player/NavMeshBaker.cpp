#include "game/player/NavMeshBaker.h"

#include "engine/core/Log.h"
#include "engine/di/IObjectResolver.h"
#include "engine/navigation/NavMeshSurface.h"
#include "game/core/StaticEventHandler.h"

NavMeshBaker::~NavMeshBaker() {
    // A baker that never woke gets no OnDestroy; the static channel outlives every scene.
    StopListening();
}

void NavMeshBaker::Inject(IObjectResolver& resolver) { resolver.Invoke(this, &NavMeshBaker::Construct); }

void NavMeshBaker::Construct() {
    Init();
    OnBakeNavMesh();
}

void NavMeshBaker::Init() {
    _navMeshSurface = GetComponent<NavMeshSurface>();
    StopListening();
    _bakeListener = StaticEventHandler::AddBakeNavMesh(ListenerOf(this, [this] { OnBakeNavMesh(); }));
}

void NavMeshBaker::StopListening() {
    if (_bakeListener == 0) return;
    StaticEventHandler::RemoveBakeNavMesh(_bakeListener);
    _bakeListener = 0;
}

void NavMeshBaker::OnBakeNavMesh() {
    if (!_navMeshSurface) {
        Debug::Log("Null Nav Mesh Surface");
        return;
    }
    _pending = true;
    _askedSinceLateUpdate = true;
}

void NavMeshBaker::LateUpdate() {
    // A request in this frame may be followed by more in the next (a loaded save's zones
    // restore over a few frames): build once a whole frame has passed without one.
    const bool quiet = !_askedSinceLateUpdate;
    _askedSinceLateUpdate = false;
    if (_pending && quiet) BakeNow();
}

void NavMeshBaker::BakeNow() {
    if (!_pending || !_navMeshSurface) return;
    _pending = false;
    _navMeshSurface->BuildNavMesh();
}
