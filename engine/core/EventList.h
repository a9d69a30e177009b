#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// A list of listeners called in subscription order. A raise calls the listeners as they
// stood when it began, so a listener may subscribe or unsubscribe (itself or others)
// while it is being called; the change takes effect from the next raise. Header-only:
// the input module uses it too.
//
// Some events are raised every frame (a finger held on the screen), so a raise copies
// nothing: each listener lives in its own allocation that stays put while the list
// grows, and an unsubscribe during a raise only marks its entry, which goes when the
// outermost raise ends.
template <class... Args> class EventList {
public:
    using Listener = std::function<void(Args...)>;

    // Returns a token for Unsubscribe; never 0, so 0 can mean "not subscribed".
    [[nodiscard]] int Subscribe(Listener listener) {
        _listeners.push_back({++_lastToken, std::make_unique<Listener>(std::move(listener)), 0});
        return _lastToken;
    }
    // Unknown or already removed tokens are ignored.
    void Unsubscribe(int token) {
        for (auto& entry : _listeners) {
            if (entry.token != token || entry.removedIn != 0) continue;
            if (_raising == 0) {
                std::erase_if(_listeners, [token](const Entry& e) { return e.token == token; });
            } else {
                entry.removedIn = _raises; // raises begun so far still call it
            }
            return;
        }
    }
    void Raise(Args... args) const {
        const std::uint64_t raise = ++_raises;
        const size_t count = _listeners.size(); // later subscribers wait for the next raise
        const Depth depth(*this);
        for (size_t i = 0; i < count; ++i) {
            const Entry& entry = _listeners[i];
            if (entry.removedIn != 0 && entry.removedIn < raise) continue; // removed before this raise began
            const Listener& listener = *entry.listener;                    // stays put while the list grows
            listener(args...);
        }
    }
    [[nodiscard]] size_t Count() const {
        size_t live = 0;
        for (const auto& entry : _listeners) live += entry.removedIn == 0 ? 1 : 0;
        return live;
    }

private:
    struct Entry {
        int token;
        std::unique_ptr<Listener> listener;
        std::uint64_t removedIn; // 0 while subscribed; else the last raise begun before it was removed
    };
    // Counts raises under way (they nest when a listener raises the same event); the
    // marked entries go when the last one ends, even if a listener threw.
    struct Depth {
        const EventList& list;
        explicit Depth(const EventList& l) : list(l) { ++list._raising; }
        ~Depth() {
            if (--list._raising == 0) std::erase_if(list._listeners, [](const Entry& e) { return e.removedIn != 0; });
        }
        Depth(const Depth&) = delete;
        Depth& operator=(const Depth&) = delete;
    };
    mutable std::vector<Entry> _listeners;
    int _lastToken = 0;
    mutable int _raising = 0;
    mutable std::uint64_t _raises = 0;
};
