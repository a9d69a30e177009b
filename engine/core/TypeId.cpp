#include "engine/core/TypeId.h"

#include <atomic>

std::size_t TypeIds::Next() {
    // Atomic although the game has one thread: a type's first use could come from the one
    // worker continuation the SDK start-up has, and two types must never share a number.
    static std::atomic<std::size_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}
