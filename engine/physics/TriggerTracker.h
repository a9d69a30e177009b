#pragma once
#include <vector>

class Collider;
class GameObject;

// The trigger contacts open after the last physics step, and the events that open and
// close them. Holds plain collider pointers: the PhysicsWorld calls Forget before a
// collider is freed, so none dangles. Contacts are kept in one flat list sorted by the
// colliders' registration order, and the step merges the new list into it, so a steady
// step allocates nothing. Owned by the PhysicsWorld.
//
// Delivery: each event goes to every active and enabled component on the collider's
// object and, when the collider belongs to a body on another object (a child collider),
// on the body's object too; the argument is the other collider. Both sides are told,
// the earlier-registered collider's side first.
class TriggerTracker {
public:
    struct Pair {
        Collider* a = nullptr; // registered before b
        Collider* b = nullptr;
    };

    // `overlapping`: this step's qualifying pairs among those the step looked at (pairs
    // with a side that moved), sorted by registration order. Delivers OnTriggerExit for
    // contacts that ended (or were broken), then OnTriggerEnter for new contacts and
    // OnTriggerStay for contacts that were already open, in the order given. An open
    // contact between two sides that both rested this step stays open without events.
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
    // Calls visit(pair) for each open contact that is not broken, in registration order.
    template <class F> void VisitOpen(F&& visit) const {
        for (const Open& o : _open)
            if (!o.broken) visit(o.pair);
    }

private:
    enum class Event { Enter, Stay, Exit };
    struct Open {
        Pair pair;
        bool broken = false;
    };
    struct Pending {
        Pair pair;
        Event event = Event::Stay;
    };
    static void Deliver(const Pair& pair, Event event);
    static void NotifySide(Collider& self, Collider& other, Event event);
    static void NotifyObject(GameObject& object, Collider& other, Event event);
    [[nodiscard]] static bool Before(const Pair& l, const Pair& r);
    [[nodiscard]] static bool Resting(const Pair& p);

    std::vector<Open> _open;       // sorted by registration order of (a, b)
    std::vector<Open> _next;       // scratch: the list being built by a step
    std::vector<Pending> _events;  // scratch: the step's exits, then everything in delivery order
    std::vector<Pending> _later;   // scratch: the step's enters and stays
    std::vector<Pair> _closing;    // scratch of Forget
};
