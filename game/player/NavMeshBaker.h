#pragma once
#include "engine/core/Component.h"
#include "engine/data/FieldReader.h"
#include "game/core/Multicast.h"

class NavMeshSurface;

// On the floor that carries the navigation surface: rebuilds the navigation mesh when
// the walkable floor changes, asked directly by purchasable zones or through the static
// rebuild channel (StaticEventHandler::Invoke_BakeNavMesh). Listens on that channel from
// its injection until it is destroyed. Uses, does not own, the surface.
class NavMeshBaker : public Component {
public:
    ~NavMeshBaker() override;

    void Inject(IObjectResolver& resolver) override;
    // Takes the surface, listens for rebuild requests and builds the mesh once.
    void Construct();
    void Init();
    // Rebuilds synchronously; without a surface logs "Null Nav Mesh Surface" and keeps the old mesh.
    void OnBakeNavMesh();

    void OnDestroy() override { StopListening(); }

    [[nodiscard]] NavMeshSurface* Surface() const { return _navMeshSurface; }

private:
    void StopListening();

    NavMeshSurface* _navMeshSurface = nullptr; // on the same object
    ListenerId _bakeListener = 0;              // 0 while not listening
};
