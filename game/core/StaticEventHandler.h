#pragma once
#include <functional>

#include "game/core/Multicast.h"

// The one static channel of the game: the request to rebuild the navigation mesh,
// raised by code that has no injected collaborators (spawners that change the floor).
class StaticEventHandler {
public:
    StaticEventHandler() = delete;

    static ListenerId AddBakeNavMesh(std::function<void()> listener) {
        return event_BakeNavMesh.Add(std::move(listener));
    }
    static void RemoveBakeNavMesh(ListenerId id) { event_BakeNavMesh.Remove(id); }
    // Does nothing while nobody listens.
    static void Invoke_BakeNavMesh() { event_BakeNavMesh.Raise(); }

private:
    static inline Multicast<> event_BakeNavMesh;
};
