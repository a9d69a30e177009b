#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// The main-thread pump of the platform services: asynchronous completions of
// the simulated SDKs (remote configuration fetch and activation, social SDK
// start-up, dependency check) wait here until the frame loop calls Update, and
// run inside that call, on the main thread. No threads anywhere.
// The frame loop owns one and calls Update once per frame, in its "posted task
// continuations" step; tests call it by hand with chosen times.
class PlatformScheduler {
public:
    using Callback = std::function<void()>;

    // Runs `callback` inside the first Update whose time is at least Now() + delaySeconds
    // (never inside the Post call itself, even with a delay of 0).
    void Post(double delaySeconds, Callback callback);

    // Moves the clock to `nowSeconds` (it never goes back) and runs every callback that
    // is due and was posted before this call, earliest due time first, ties in posting
    // order. A callback posted from inside runs at the next Update at the earliest.
    void Update(double nowSeconds);

    // Seconds on the frame loop's clock at the last Update (0 before the first).
    [[nodiscard]] double Now() const { return _now; }
    [[nodiscard]] std::size_t PendingCount() const { return _pending.size(); }

private:
    struct Entry {
        double due;          // seconds on the frame loop's clock
        std::uint64_t order; // posting order, to keep ties first-in first-out
        Callback callback;
    };
    std::vector<Entry> _pending;
    double _now = 0.0;
    std::uint64_t _nextOrder = 0;
};
