#include "engine/physics/TriggerTracker.h"

#include <algorithm>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/HookGuard.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

bool TriggerTracker::Before(const Pair& l, const Pair& r) {
    if (l.a->_order != r.a->_order) return l.a->_order < r.a->_order;
    return l.b->_order < r.b->_order;
}

bool TriggerTracker::Resting(const Pair& p) { return !p.a->_moving && !p.b->_moving; }

void TriggerTracker::NotifyObject(GameObject& object, Collider& other, Event event) {
    // Only the components there when the event started are told: a handler may add
    // components (appended), and removal waits for the end of the frame.
    // A component whose base hook ran once has no handler for that event: it is passed
    // over without a call.
    const unsigned char hook = event == Event::Enter  ? Component::kTriggerEnterHook
                               : event == Event::Stay ? Component::kTriggerStayHook
                                                      : Component::kTriggerExitHook;
    const auto& components = object.Components();
    const size_t count = components.size();
    for (size_t i = 0; i < count && i < components.size(); ++i) {
        Component* c = components[i].get();
        if ((c->_unusedHooks & hook) != 0 || !c->IsActiveAndEnabled()) continue;
        switch (event) {
        case Event::Enter: GuardedHook(*c, "OnTriggerEnter", [&] { c->OnTriggerEnter(other); }); break;
        case Event::Stay: GuardedHook(*c, "OnTriggerStay", [&] { c->OnTriggerStay(other); }); break;
        case Event::Exit: GuardedHook(*c, "OnTriggerExit", [&] { c->OnTriggerExit(other); }); break;
        }
    }
}

void TriggerTracker::NotifySide(Collider& self, Collider& other, Event event) {
    GameObject& own = self.GetGameObject();
    NotifyObject(own, other, event);
    if (Rigidbody* body = self.AttachedRigidbody(); body && &body->GetGameObject() != &own)
        NotifyObject(body->GetGameObject(), other, event);
}

void TriggerTracker::Deliver(const Pair& p, Event event) {
    NotifySide(*p.a, *p.b, event);
    NotifySide(*p.b, *p.a, event);
}

void TriggerTracker::Step(const std::vector<Pair>& overlapping) {
    _events.clear();
    _later.clear();
    _next.clear();
    // Both lists are sorted: one merge walk finds what ended, what goes on and what began.
    size_t i = 0, j = 0;
    while (i < _open.size() || j < overlapping.size()) {
        const bool takeOld = j >= overlapping.size() || (i < _open.size() && !Before(overlapping[j], _open[i].pair));
        const bool same = takeOld && j < overlapping.size() && !Before(_open[i].pair, overlapping[j]);
        if (same) {
            const Open& o = _open[i++];
            const Pair& p = overlapping[j++];
            if (o.broken) _events.push_back({o.pair, Event::Exit});
            _later.push_back({p, o.broken ? Event::Enter : Event::Stay});
            _next.push_back({p, false});
        } else if (takeOld) {
            const Open& o = _open[i++];
            if (!o.broken && Resting(o.pair))
                _next.push_back(o); // nothing moved on either side: still touching
            else
                _events.push_back({o.pair, Event::Exit});
        } else {
            const Pair& p = overlapping[j++];
            _later.push_back({p, Event::Enter});
            _next.push_back({p, false});
        }
    }
    // Exits first, in the order the contacts were kept, then enters and stays.
    _events.insert(_events.end(), _later.begin(), _later.end());

    // The new state is in place before any handler runs, so a handler that switches a
    // collider off breaks the contact it is being told about.
    _open.swap(_next);
    for (const Pending& e : _events) Deliver(e.pair, e.event);
}

void TriggerTracker::BreakContactsOf(const Collider& collider) {
    for (Open& o : _open)
        if (o.pair.a == &collider || o.pair.b == &collider) o.broken = true;
}

void TriggerTracker::BreakContactsOf(const GameObject& object) {
    for (Open& o : _open)
        if (&o.pair.a->GetGameObject() == &object || &o.pair.b->GetGameObject() == &object) o.broken = true;
}

void TriggerTracker::Forget(const Collider& collider) {
    _closing.clear();
    std::erase_if(_open, [&](const Open& o) {
        const bool involved = o.pair.a == &collider || o.pair.b == &collider;
        if (involved) _closing.push_back(o.pair);
        return involved;
    });
    // Taken out while the exits run, in case a handler frees another collider meanwhile.
    std::vector<Pair> closing;
    closing.swap(_closing);
    for (const Pair& p : closing) Deliver(p, Event::Exit);
    closing.clear();
    if (_closing.empty()) _closing.swap(closing); // keep the capacity for the next one
}
