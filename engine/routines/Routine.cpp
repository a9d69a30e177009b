#include "engine/routines/Routine.h"

#include "engine/routines/BlockPool.h"

void* Routine::promise_type::operator new(std::size_t size) { return BlockPool::Take(size); }

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept { BlockPool::GiveBack(frame, size); }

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
