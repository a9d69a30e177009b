#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"

// Identifies one subscription, so it can be removed again: a std::function has no
// identity to compare. 0 is "no subscription".
using ListenerId = long;

// A multicast callback. Adding and removing replace the whole listener list with a
// compare-and-swap retry loop; raising calls a snapshot of the list, in subscription
// order, so a listener added or removed while raising takes effect from the next raise.
template <class... Args> class Multicast {
public:
    using Listener = std::function<void(Args...)>;

    ListenerId Add(Listener listener) {
        const ListenerId id = _nextId.fetch_add(1);
        std::shared_ptr<const List> current = _listeners.load();
        std::shared_ptr<const List> next;
        do {
            List list = current ? *current : List{};
            list.push_back({id, listener});
            next = std::make_shared<const List>(std::move(list));
        } while (!_listeners.compare_exchange_weak(current, next));
        return id;
    }

    // False when the id is not subscribed (removed already, or never added).
    bool Remove(ListenerId id) {
        std::shared_ptr<const List> current = _listeners.load();
        std::shared_ptr<const List> next;
        do {
            if (!current) return false;
            List list = *current;
            if (std::erase_if(list, [id](const Entry& e) { return e.id == id; }) == 0) return false;
            next = list.empty() ? nullptr : std::make_shared<const List>(std::move(list));
        } while (!_listeners.compare_exchange_weak(current, next));
        return true;
    }

    void Raise(Args... args) const {
        const std::shared_ptr<const List> snapshot = _listeners.load();
        if (!snapshot) return;
        for (const Entry& e : *snapshot) e.listener(args...);
    }

    [[nodiscard]] bool Empty() const { return _listeners.load() == nullptr; } // null while nobody listens

private:
    struct Entry {
        ListenerId id;
        Listener listener;
    };
    using List = std::vector<Entry>;

    std::atomic<std::shared_ptr<const List>> _listeners;
    std::atomic<ListenerId> _nextId{1};
};

// A component's listener that does nothing once the component is destroyed, so a
// broker that outlives a listener never calls into freed memory.
template <class C, class F> auto ListenerOf(C* owner, F f) {
    return [ref = Ref<C>(owner), f = std::move(f)](auto... args) {
        if (ref) f(args...);
    };
}
