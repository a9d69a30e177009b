#include "engine/physics/TriggerTracker.h"

#include <algorithm>
#include <set>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace {

enum class TriggerEvent { Enter, Stay, Exit };

using Key = std::pair<const Collider*, const Collider*>;
Key KeyOf(const TriggerTracker::Pair& p) { return {p.a, p.b}; }

void NotifyObject(GameObject& object, Collider& other, TriggerEvent event) {
    // Snapshot: a handler may add components to this object.
    std::vector<Component*> recipients;
    for (const auto& c : object.Components()) recipients.push_back(c.get());
    for (Component* c : recipients) {
        if (!c->IsActiveAndEnabled()) continue;
        switch (event) {
        case TriggerEvent::Enter: c->OnTriggerEnter(other); break;
        case TriggerEvent::Stay: c->OnTriggerStay(other); break;
        case TriggerEvent::Exit: c->OnTriggerExit(other); break;
        }
    }
}

void NotifySide(Collider& self, Collider& other, TriggerEvent event) {
    GameObject& own = self.GetGameObject();
    NotifyObject(own, other, event);
    if (Rigidbody* body = self.AttachedRigidbody(); body && &body->GetGameObject() != &own)
        NotifyObject(body->GetGameObject(), other, event);
}

void Deliver(const TriggerTracker::Pair& p, TriggerEvent event) {
    NotifySide(*p.a, *p.b, event);
    NotifySide(*p.b, *p.a, event);
}

} // namespace

void TriggerTracker::Step(const std::vector<Pair>& overlapping) {
    std::set<Key> now;
    for (const Pair& p : overlapping) now.insert(KeyOf(p));
    std::set<Key> stillOpen;
    std::vector<std::pair<Pair, TriggerEvent>> events;
    for (const Open& o : _open) {
        if (o.broken || !now.contains(KeyOf(o.pair)))
            events.emplace_back(o.pair, TriggerEvent::Exit);
        else
            stillOpen.insert(KeyOf(o.pair));
    }
    for (const Pair& p : overlapping)
        events.emplace_back(p, stillOpen.contains(KeyOf(p)) ? TriggerEvent::Stay : TriggerEvent::Enter);

    // The new state is in place before any handler runs, so a handler that switches a
    // collider off breaks the contact it is being told about.
    _open.clear();
    for (const Pair& p : overlapping) _open.push_back({p, false});
    for (const auto& [pair, event] : events) Deliver(pair, event);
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
    std::vector<Pair> closing;
    std::erase_if(_open, [&](const Open& o) {
        const bool involved = o.pair.a == &collider || o.pair.b == &collider;
        if (involved) closing.push_back(o.pair);
        return involved;
    });
    for (const Pair& p : closing) Deliver(p, TriggerEvent::Exit);
}
