#include "engine/routines/Routine.h"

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
// Frame sizes are rounded up to this grain; frames up to kFrameClasses grains are kept
// for reuse when they end (a routine's frame is a few hundred bytes), larger ones go
// back to the heap. The lists only ever hold as many frames as were alive at once.
constexpr std::size_t kFrameGrain = 64;
constexpr std::size_t kFrameClasses = 32;
struct FreeFrame {
    FreeFrame* next;
};
// One game thread per world; a thread of its own for any other (tests), so no locks.
thread_local std::array<FreeFrame*, kFrameClasses> tFreeFrames{};

std::size_t FrameClass(std::size_t size) { return (size + kFrameGrain - 1) / kFrameGrain; }
} // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t grains = FrameClass(size);
    if (grains == 0 || grains > kFrameClasses) return ::operator new(size);
    FreeFrame*& head = tFreeFrames[grains - 1];
    if (FreeFrame* frame = head) {
        // A kept frame is poisoned while it waits, so a dangling use of the routine that
        // ended in it still shows in the sanitized build.
        ASAN_UNPOISON_MEMORY_REGION(frame, grains * kFrameGrain);
        head = frame->next;
        return frame;
    }
    return ::operator new(grains * kFrameGrain);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    const std::size_t grains = FrameClass(size);
    if (grains == 0 || grains > kFrameClasses) {
        ::operator delete(frame);
        return;
    }
    FreeFrame*& head = tFreeFrames[grains - 1];
    auto* kept = static_cast<FreeFrame*>(frame);
    kept->next = head;
    head = kept;
    ASAN_POISON_MEMORY_REGION(frame, grains * kFrameGrain);
}

void Routine::promise_type::unhandled_exception() {
    // Kept for the scheduler, which knows the owner: it logs and disables it (HookGuard.h)
    // and ends the routine with its parents; the frame and the other routines go on.
    error = std::current_exception();
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (_handle) _handle.destroy();
        _handle = std::exchange(other._handle, {});
    }
    return *this;
}

Routine::~Routine() {
    if (_handle) _handle.destroy();
}

void Routine::await_suspend(std::coroutine_handle<promise_type> parent) noexcept {
    parent.promise().waitKind = WaitKind::Child;
    parent.promise().waitResolved = true;
    parent.promise().child = Release();
    parent.promise().startedChild = false;
}

// Awaiters only record what they wait for; the scheduler that resumed the routine
// turns it into absolute clock values as soon as the routine suspends.
static void Record(Routine::Handle h, Routine::WaitKind kind, float seconds = 0.0f) {
    auto& p = h.promise();
    p.waitKind = kind;
    p.waitSeconds = seconds;
    p.waitResolved = false;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept { Record(h, Routine::WaitKind::NextFrame); }

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    Record(h, Routine::WaitKind::GameSeconds, seconds);
}

void WaitRealSeconds::await_suspend(Routine::Handle h) const noexcept {
    Record(h, Routine::WaitKind::RealSeconds, seconds);
}

namespace {
std::function<bool()>& ParkedCondition() {
    static std::function<bool()> parked; // between a WaitUntil's construction and its await_suspend
    return parked;
}
} // namespace

WaitUntil::WaitUntil(std::function<bool()> condition) { ParkedCondition() = std::move(condition); }

void WaitUntil::await_suspend(Routine::Handle h) const noexcept {
    Record(h, Routine::WaitKind::Until);
    h.promise().condition = std::move(ParkedCondition());
    ParkedCondition() = nullptr;
}

void WaitFixedStep::await_suspend(Routine::Handle h) const noexcept { Record(h, Routine::WaitKind::FixedStep); }
