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
    _navMeshSurface->BuildNavMesh();
}
