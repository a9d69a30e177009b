/*
 * Recycles small memory blocks through per-thread free lists, one for each size in 64-byte steps,
 * with the link to the next free block stored in the freed block itself.
 */
#include "engine/routines/BlockPool.h"

#include <array>
#include <new>

#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

namespace {
// Sizes are rounded up to this grain; blocks of up to kClasses grains are kept.
constexpr std::size_t kGrain = 64;
constexpr std::size_t kClasses = 32;
struct FreeBlock {
    FreeBlock* next;
};
thread_local std::array<FreeBlock*, kClasses> tFree{};

// 1 to 64 bytes make 1 grain, 65 make 2, and 2048 make 32, the largest kept.
std::size_t Grains(std::size_t size) { return (size + kGrain - 1) / kGrain; }
} // namespace

void* BlockPool::Take(std::size_t size) {
    const std::size_t grains = Grains(size);
    if (grains == 0 || grains > kClasses) return ::operator new(size);
    FreeBlock*& head = tFree[grains - 1];
    if (FreeBlock* block = head) {
        // Unpoisoned before the read, since next lies inside the block.
        ASAN_UNPOISON_MEMORY_REGION(block, grains * kGrain);
        head = block->next;
        return block;
    }
    return ::operator new(grains * kGrain);
}

void BlockPool::GiveBack(void* block, std::size_t size) noexcept {
    // A size other than the one given to Take could file the block in a list whose users expect
    // more room.
    const std::size_t grains = Grains(size);
    if (grains == 0 || grains > kClasses) {
        ::operator delete(block);
        return;
    }
    FreeBlock*& head = tFree[grains - 1];
    auto* kept = static_cast<FreeBlock*>(block);
    kept->next = head;
    head = kept;
    ASAN_POISON_MEMORY_REGION(block, grains * kGrain);
}
