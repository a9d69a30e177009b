#pragma once
#include <cstddef>

// Memory for what the game makes and frees all day (routine frames, tweens): a freed
// block of up to 2 KB is kept by its size and handed out again for the next of that
// size, so a steady stream of them takes nothing new from the heap once as many have
// lived at once; larger blocks come from the heap as usual. One list per thread, no
// locks: each world runs on one thread. The sanitized build poisons a kept block until
// it is handed out again, so a use after its owner freed it still shows.
namespace BlockPool {
[[nodiscard]] void* Take(std::size_t size);
// `size` as asked of Take.
void GiveBack(void* block, std::size_t size) noexcept;
} // namespace BlockPool

// An allocator over the pool, for std::allocate_shared of what is made and freed as often
// (a task's shared state).
template <class T> struct BlockAllocator {
    using value_type = T;
    BlockAllocator() = default;
    template <class U> BlockAllocator(const BlockAllocator<U>&) noexcept {} // NOLINT: rebinding is implicit
    [[nodiscard]] T* allocate(std::size_t n) { return static_cast<T*>(BlockPool::Take(n * sizeof(T))); }
    void deallocate(T* block, std::size_t n) noexcept { BlockPool::GiveBack(block, n * sizeof(T)); }
    template <class U> bool operator==(const BlockAllocator<U>&) const noexcept { return true; }
};
