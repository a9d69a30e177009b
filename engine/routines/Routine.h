#pragma once
#include <coroutine>
#include <cstddef>
#include <exception>
#include <functional>
#include <utility>

// A timed routine: a C++20 coroutine that a component starts with StartRoutine and
// that suspends on the awaitables below. It runs synchronously up to its first
// suspension inside StartRoutine; afterwards it resumes in the frame's routine step
// (after component updates, before tweens). Its owner's deactivation or destruction
// ends it at the next suspension point, so code after a co_await never runs on a
// dead object.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    // What the routine waits for before it may resume.
    enum class WaitKind { None, NextFrame, GameSeconds, RealSeconds, Until, Child, FixedStep };

    struct promise_type {
        WaitKind waitKind = WaitKind::None;
        float waitSeconds = 0.0f;        // relative wait as written at the co_await
        bool waitResolved = false;       // the scheduler turned the wait into the absolute values below
        double waitUntil = 0.0;          // absolute clock value for the two seconds waits
        long waitFrame = 0;              // frame (or fixed step) after which the wait may resume
        std::function<bool()> condition; // WaitUntil predicate
        Handle child;                    // nested routine being awaited, owned by the scheduler
        bool startedChild = false;
        std::exception_ptr error; // what the body threw; the scheduler reports it and ends the routine

        // Frames come from free lists by size, so a routine started as often as a walk or a
        // drop takes the frame of one that ended instead of a new one from the heap.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    explicit Routine(Handle h) : _handle(h) {}
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    [[nodiscard]] bool Valid() const { return static_cast<bool>(_handle); }
    // Hands the coroutine to the scheduler; the Routine object is empty afterwards.
    Handle Release() { return std::exchange(_handle, {}); }

    // co_await on a nested routine runs it to completion before the caller goes on.
    bool await_ready() const noexcept { return !_handle; }
    void await_suspend(std::coroutine_handle<promise_type> parent) noexcept;
    void await_resume() const noexcept {}

private:
    Handle _handle;
};

// co_await NextFrame{}: resume in the next frame's routine step.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// co_await WaitSeconds{s}: resume in the first routine step at least s seconds of game time later.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// co_await WaitRealSeconds{s}: as WaitSeconds on the real-time clock.
struct WaitRealSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// co_await WaitUntil{pred}: resume in the first routine step where pred() is true
// (checked every frame, first in the frame after the suspension).
//
// g++ 12 destroys a temporary awaitable of a co_await expression twice, which freed a
// predicate's captured state twice. So the awaitable itself holds nothing that owns
// memory: the constructor parks the predicate and await_suspend, which always follows
// within the same co_await on the single game thread, moves it into the routine.
// The same compiler fault hits a lambda written inside the co_await: a predicate that
// captures anything owning memory must be a named local (`auto ready = [...]{...};
// co_await WaitUntil{ready};`); capturing only `this` or plain values is safe either way.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> condition);
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// co_await WaitFixedStep{}: resume right after the next physics step.
struct WaitFixedStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Identifies one started routine so that its owner can stop it.
struct RoutineHandle {
    long id = 0; // 0 is "no routine"
    [[nodiscard]] bool Valid() const { return id != 0; }
    friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;
};
