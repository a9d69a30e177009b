#pragma once
#include <functional>
#include <utility>
#include <vector>

// A list of listeners called in subscription order. Raising calls a snapshot, so a
// listener may subscribe or unsubscribe (itself or others) while it is being called;
// the change takes effect from the next raise. Header-only: the input module uses it too.
template <class... Args> class EventList {
public:
    using Listener = std::function<void(Args...)>;

    // Returns a token for Unsubscribe; never 0, so 0 can mean "not subscribed".
    [[nodiscard]] int Subscribe(Listener listener) {
        _listeners.emplace_back(++_lastToken, std::move(listener));
        return _lastToken;
    }
    // Unknown or already removed tokens are ignored.
    void Unsubscribe(int token) {
        std::erase_if(_listeners, [token](const auto& entry) { return entry.first == token; });
    }
    void Raise(Args... args) const {
        const auto snapshot = _listeners;
        for (const auto& [token, listener] : snapshot) listener(args...);
    }
    [[nodiscard]] size_t Count() const { return _listeners.size(); }

private:
    std::vector<std::pair<int, Listener>> _listeners;
    int _lastToken = 0;
};
