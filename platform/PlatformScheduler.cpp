/*
 * Holds callbacks until the clock reaches their due time, then runs them inside Update.
 */
#include "platform/PlatformScheduler.h"

#include <algorithm>
#include <iterator>

void PlatformScheduler::Post(double delaySeconds, Callback callback) {
    // Due counts from the last Update, not from real time: 0.5 posted at 2.0 gives 2.5. A negative
    // delay counts as 0.
    _pending.push_back({_now + std::max(0.0, delaySeconds), _nextOrder++, std::move(callback)});
}

void PlatformScheduler::Update(double nowSeconds) {
    _now = std::max(_now, nowSeconds);
    std::vector<Entry> due;
    // Take the due entries out before running any, so callbacks may post freely.
    auto firstKept =
        std::stable_partition(_pending.begin(), _pending.end(), [&](const Entry& e) { return e.due > _now; });
    std::move(firstKept, _pending.end(), std::back_inserter(due));
    _pending.erase(firstKept, _pending.end());
    // Orders are unique, so no two entries compare equal.
    std::sort(due.begin(), due.end(),
              [](const Entry& a, const Entry& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
    for (auto& entry : due) entry.callback();
}
