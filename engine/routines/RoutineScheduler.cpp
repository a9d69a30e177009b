/*
 * Drives coroutines as stacks of frames and plain callbacks by due time. Start sends a new routine
 * through Step at once; Step leaves it with a wait that Resolve has made absolute, and the passes
 * in FixedStep and AfterUpdate ask Ready whether to call Step again. Stopping sets a flag and
 * destroys the frames, unless the entry is inside Step, which then destroys them on its way out.
 * Entries leave the list only through RemoveFinished, which the stopping methods hold back while
 * _depth shows that a body is on the call stack.
 */
#include "engine/routines/RoutineScheduler.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/HookGuard.h"
#include "engine/core/World.h"

namespace {
constexpr double kTimeEpsilon = 1e-7; // float frame times must not make a due wait miss its frame
}

RoutineScheduler::~RoutineScheduler() {
    // Coroutine handles do not free their frames, so each one still suspended must be destroyed by
    // hand. Spare entries hold none.
    for (auto& e : _entries) DestroyFrames(*e);
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    if (!routine.Valid()) return {};
    // An ended routine's entry is taken again, its stack's room kept.
    std::unique_ptr<Entry> entry;
    if (_spareEntries.empty()) {
        entry = std::make_unique<Entry>();
    } else {
        entry = std::move(_spareEntries.back());
        _spareEntries.pop_back();
    }
    // A reused entry gets a fresh id, so a handle to the routine that had it before can no longer
    // match.
    entry->id = _nextId++;
    entry->owner = &owner;
    entry->ownerToken = owner.LifetimeToken();
    entry->stack.push_back(routine.Release());
    // The body may start more routines and make _entries reallocate; the Entry itself stays put on
    // the heap, so this reference holds.
    Entry& ref = *entry;
    _entries.push_back(std::move(entry));
    const long id = ref.id;
    Step(ref); // runs to the first wait, as the caller expects
    return RoutineHandle{id};
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    // Ids start at 1, so an empty handle with id 0 matches nothing.
    for (auto& e : _entries)
        if (e->id == handle.id && !e->stopped) {
            e->stopped = true;
            // A coroutine must not be destroyed while it executes. For a running entry the flag is
            // enough: Step sees it once resume() returns.
            if (!e->running) DestroyFrames(*e);
        }
    if (_depth == 0) RemoveFinished();
}

void RoutineScheduler::StopAll(Component& owner) {
    for (auto& e : _entries)
        if (e->owner == &owner && !e->stopped) {
            e->stopped = true;
            if (!e->running) DestroyFrames(*e);
        }
    if (_depth == 0) RemoveFinished();
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    if (!handle.Valid()) return false;
    return std::any_of(_entries.begin(), _entries.end(),
                       [&](const auto& e) { return e->id == handle.id && !e->stopped && !e->stack.empty(); });
}

int RoutineScheduler::RunningCount() const {
    return static_cast<int>(std::count_if(_entries.begin(), _entries.end(),
                                          [](const auto& e) { return !e->stopped && !e->stack.empty(); }));
}

void RoutineScheduler::DestroyFrames(Entry& entry) {
    // NOLINTNEXTLINE(modernize-loop-convert): clang 14 cannot build std::views::reverse on libstdc++ 12
    for (auto it = entry.stack.rbegin(); it != entry.stack.rend(); ++it) {
        // A child is still here if its parent was stopped in the same resume that awaited it,
        // before Step could move it onto the stack.
        if (it->promise().child) it->promise().child.destroy();
        it->destroy();
    }
    entry.stack.clear();
}

void RoutineScheduler::Resolve(Routine::promise_type& p) const {
    if (p.waitResolved) return;
    const GameTime& t = _world.Time();
    switch (p.waitKind) {
    // At time 12.0 a wait of 1.5 gives 13.5. Later calls return early, so the target does not
    // drift.
    case Routine::WaitKind::GameSeconds: p.waitUntil = t.time + p.waitSeconds; break;
    case Routine::WaitKind::RealSeconds: p.waitUntil = t.realTime + p.waitSeconds; break;
    case Routine::WaitKind::NextFrame:
    case Routine::WaitKind::Until: p.waitFrame = t.frameCount; break;
    case Routine::WaitKind::FixedStep: p.waitFrame = _world.FixedStepCount(); break;
    default: break;
    }
    p.waitResolved = true;
}

bool RoutineScheduler::Ready(const Routine::promise_type& p, bool fixedPass) const {
    const GameTime& t = _world.Time();
    switch (p.waitKind) {
    case Routine::WaitKind::None: return !fixedPass;
    // A wait begun in frame 10 stores 10 and is ready from frame 11, so a routine started during
    // Update is not resumed again in the same frame.
    case Routine::WaitKind::NextFrame: return !fixedPass && t.frameCount > p.waitFrame;
    // There is no frame check here: a wait of 0 seconds begun before this frame's pass is ready in
    // that pass.
    case Routine::WaitKind::GameSeconds: return !fixedPass && t.time + kTimeEpsilon >= p.waitUntil;
    case Routine::WaitKind::RealSeconds: return !fixedPass && t.realTime + kTimeEpsilon >= p.waitUntil;
    case Routine::WaitKind::Until: return !fixedPass && t.frameCount > p.waitFrame && p.condition && p.condition();
    case Routine::WaitKind::FixedStep: return fixedPass && _world.FixedStepCount() > p.waitFrame;
    case Routine::WaitKind::Child: return false; // the child runs on the stack instead
    }
    return false;
}

void RoutineScheduler::Step(Entry& entry) {
    entry.running = true;
    ++_depth;
    while (!entry.stopped && !entry.stack.empty()) {
        Routine::Handle top = entry.stack.back();
        auto& promise = top.promise();
        if (promise.waitKind == Routine::WaitKind::Child && promise.child) {
            // Run the nested routine on top of its parent.
            Routine::Handle child = promise.child;
            // Ownership passes to the stack; leaving the handle here too would make DestroyFrames
            // destroy the child twice.
            promise.child = {};
            promise.waitKind = Routine::WaitKind::None;
            entry.stack.push_back(child);
            continue;
        }
        promise.waitKind = Routine::WaitKind::None;
        // Frees the predicate and its captures before the body goes on and perhaps sets a new one.
        promise.condition = nullptr;
        top.resume();
        // The final suspend keeps an ended frame alive, so its promise can still be read here.
        if (top.promise().error) {
            // A throwing routine (or one of its nested routines) ends whole, parents included.
            const std::exception_ptr error = std::exchange(top.promise().error, nullptr);
            // Set before the owner is disabled, so that a StopAll triggered by that skips this
            // entry.
            entry.stopped = true;
            if (!entry.ownerToken.expired()) DisableAfterThrow(*entry.owner, "routine", error);
            break;
        }
        if (entry.stopped) break;
        if (top.done()) {
            top.destroy();
            entry.stack.pop_back();
            continue; // the parent goes on at once
        }
        // Loops back to start the child now, so nesting costs no frame.
        if (top.promise().waitKind == Routine::WaitKind::Child) continue;
        Resolve(top.promise());
        break;
    }
    --_depth;
    entry.running = false;
    if (entry.stopped) DestroyFrames(entry);
}

void RoutineScheduler::RemoveFinished() {
    // The ones left keep their order; the ended ones are kept for the next starts.
    size_t kept = 0;
    for (auto& e : _entries) {
        if (!e->running && (e->stopped || e->stack.empty())) {
            e->owner = nullptr;
            e->ownerToken.reset();
            e->stack.clear();
            e->stopped = false;
            _spareEntries.push_back(std::move(e));
        } else {
            // With A, an ended B and C, C moves into slot 1, kept becomes 2 and the resize drops
            // the emptied last slot.
            if (&_entries[kept] != &e) _entries[kept] = std::move(e);
            ++kept;
        }
    }
    _entries.resize(kept);
}

void RoutineScheduler::FixedStep(World&, float) {
    const size_t count = _entries.size();
    // The saved count leaves out routines started during the pass; the second bound covers a list
    // that has shrunk.
    for (size_t i = 0; i < count && i < _entries.size(); ++i) {
        Entry& e = *_entries[i];
        if (e.stopped || e.stack.empty() || e.ownerToken.expired()) continue;
        if (Ready(e.stack.back().promise(), true)) Step(e);
    }
    RemoveFinished();
}

void RoutineScheduler::AfterUpdate(World&, float) {
    // Delayed calls first; a call may add more, which wait for their own time.
    const double now = _world.Time().time;
    const size_t callCount = _calls.size();
    for (size_t i = 0; i < callCount && i < _calls.size(); ++i) {
        if (_calls[i].cancelled || _calls[i].ownerToken.expired() || _calls[i].dueTime > now + kTimeEpsilon) continue;
        // Marked before the call, so IsInvoking is already false inside the method and a new
        // Invoke under the same name stands on its own.
        _calls[i].cancelled = true;
        // Moved to a local because an Invoke inside the method may reallocate _calls and with it
        // the function being run.
        auto method = std::move(_calls[i].method);
        Component& owner = *_calls[i].owner; // _calls may grow inside the call: index it again after
        if (!method) continue;
        // The hook's name is written only when it throws, so a call costs no string.
        try {
            method();
        } catch (...) {
            DisableAfterThrow(owner, "Invoke(\"" + _calls[i].name + "\")", std::current_exception());
        }
    }
    // Calls are erased only here, after the loop, which keeps the indexes above steady.
    std::erase_if(_calls, [](const DelayedCall& c) { return c.cancelled; });

    // Routines started during this pass wait for the next frame's pass.
    const size_t count = _entries.size();
    for (size_t i = 0; i < count && i < _entries.size(); ++i) {
        Entry& e = *_entries[i];
        if (e.stopped || e.stack.empty()) continue;
        if (e.ownerToken.expired()) {
            e.stopped = true;
            // The body is not resumed, but the destructors of its locals still run.
            DestroyFrames(e);
            continue;
        }
        if (Ready(e.stack.back().promise(), false)) Step(e);
    }
    RemoveFinished();
}

// Ends the routines of all components on the object. Delayed calls stay scheduled; only
// CancelInvoke drops them.
void RoutineScheduler::OnObjectDeactivated(GameObject& object) {
    for (auto& e : _entries)
        if (!e->stopped && !e->ownerToken.expired() && &e->owner->GetGameObject() == &object) {
            e->stopped = true;
            if (!e->running) DestroyFrames(*e);
        }
    if (_depth == 0) RemoveFinished();
}

void RoutineScheduler::OnComponentDestroyed(Component& component) {
    StopAll(component);
    CancelInvoke(component);
}

void RoutineScheduler::Invoke(Component& owner, const std::string& name, float delaySeconds,
                              std::function<void()> method) {
    // A negative delay counts as 0: at time 10, -2 gives 10 and 0.5 gives 10.5. A call added by
    // another call waits at least until the next pass, even with no delay.
    _calls.push_back({&owner, owner.LifetimeToken(), name, _world.Time().time + std::max(0.0f, delaySeconds),
                      std::move(method), false});
}

void RoutineScheduler::CancelInvoke(Component& owner, const std::string& name) {
    for (auto& c : _calls)
        if (c.owner == &owner && c.name == name) c.cancelled = true;
}

void RoutineScheduler::CancelInvoke(Component& owner) {
    for (auto& c : _calls)
        if (c.owner == &owner) c.cancelled = true;
}

bool RoutineScheduler::IsInvoking(const Component& owner, const std::string& name) const {
    return std::any_of(_calls.begin(), _calls.end(),
                       [&](const DelayedCall& c) { return !c.cancelled && c.owner == &owner && c.name == name; });
}
