#pragma once
#include <vector>

class Collider;
class GameObject;

// The trigger contacts open after the last physics step, and the events that open and
// close them. Holds plain collider pointers: the PhysicsWorld calls Forget before a
// collider is freed, so none dangles. Owned by the PhysicsWorld.
//
// Delivery: each event goes to every active and enabled component on the collider's
// object and, when the collider belongs to a body on another object (a child collider),
// on the body's object too; the argument is the other collider. Both sides are told,
// the earlier-created collider's side first.
class TriggerTracker {
public:
    struct Pair {
        Collider* a = nullptr; // created before b
        Collider* b = nullptr;
    };

    // `overlapping`: this step's qualifying pairs, in event order. Delivers OnTriggerExit
    // for contacts that ended (or were broken), then OnTriggerEnter for new contacts and
    // OnTriggerStay for contacts that were already open, in the order given.
    void Step(const std::vector<Pair>& overlapping);

    // The collider was switched off or its object deactivated: its contacts close at the
    // next step (with their exits), even if it is back on by then, so that a pooled object
    // reused in the same frame gets a fresh enter.
    void BreakContactsOf(const Collider& collider);
    void BreakContactsOf(const GameObject& object);

    // The collider is about to be freed: its exits are delivered now, while it still exists.
    void Forget(const Collider& collider);

    // Drops every contact without events (the scene is going away).
    void Clear() { _open.clear(); }

    [[nodiscard]] int OpenContactCount() const { return static_cast<int>(_open.size()); }

private:
    struct Open {
        Pair pair;
        bool broken = false;
    };
    std::vector<Open> _open;
};
