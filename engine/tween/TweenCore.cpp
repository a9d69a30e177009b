/*
 * Moves tweens and sequences to a given time and tells whether the objects they depend on still
 * exist. Goto takes the time since the start, delay included, not a step, so a sequence drives its
 * parts by passing each its offset on the timeline. A true result means this call reached the end;
 * the sequence answers it for its parts by having the manager fire their completion.
 */
#include "engine/tween/TweenCore.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/tween/TweenManager.h"

namespace {
constexpr double kTimeEpsilon = 1e-6; // float frame times summed over a second must still reach the end
}

void TweenCore::SetTarget(Transform& target) {
    _target = &target;
    _targetToken = target.GetGameObject().LifetimeToken();
}

void TweenCore::SetLink(const Component& owner) {
    _linkComponent = &owner;
    _linkObject = nullptr;
    _linkToken = owner.LifetimeToken();
}

void TweenCore::SetLink(const GameObject& owner) {
    _linkObject = &owner;
    _linkComponent = nullptr;
    _linkToken = owner.LifetimeToken();
}

// Each token is tested before its pointer is used, since an expired one means the object is freed;
// IsDestroyed catches objects destroyed but still in memory.
bool TweenCore::Alive() const {
    if (_target && (_targetToken.expired() || _target->GetGameObject().IsDestroyed())) return false;
    if (_linkComponent && (_linkToken.expired() || _linkComponent->IsDestroyed())) return false;
    if (_linkObject && (_linkToken.expired() || _linkObject->IsDestroyed())) return false;
    return true;
}

bool PropertyTween::Goto(TweenManager&, double time) {
    elapsed = time;
    const double t = time - delay;
    if (t < 0.0) return false;
    if (!_started) {
        _started = true;
        Startup();
    }
    const double loopLength = duration;
    // With duration 0, forever is false and total is 0, so the tween ends below and the division
    // by loopLength is not reached.
    const bool forever = loops < 0 && loopLength > 0.0;
    const double total = loopLength * std::max(1, loops);
    if (!forever && t + kTimeEpsilon >= total) {
        // A yoyo with an even number of loops ends where it started.
        const bool backAtStart = loopType == LoopType::Yoyo && loops % 2 == 0;
        if (backAtStart)
            Apply(0.0f, 0.0f);
        else
            ApplyEnd();
        completed = true;
        if (onUpdate) onUpdate();
        return true;
    }
    // Yoyo with duration 0.5 at t = 0.6: loop 1, progress 0.2, turned round to 0.8. Turning it
    // before the ease makes the way back retrace the same curve.
    const double loopIndex = std::floor(t / loopLength);
    float progress = static_cast<float>((t - loopIndex * loopLength) / loopLength);
    if (loopType == LoopType::Yoyo && static_cast<long>(loopIndex) % 2 == 1) progress = 1.0f - progress;
    Apply(Easing::Evaluate(ease, progress), progress);
    if (onUpdate) onUpdate();
    return false;
}

bool SequenceCore::Alive() const {
    if (!TweenCore::Alive()) return false;
    // A killed part no longer counts, but a completed one does: losing its object still ends the
    // sequence.
    return std::all_of(items.begin(), items.end(),
                       [](const Item& item) { return !item.tween || item.tween->killed || item.tween->Alive(); });
}

void SequenceCore::Place(TweenCore& tween, double start) {
    tween.parent = this;
    items.push_back({&tween, nullptr, start, false});
    // Span is read only now, so the part's delay, duration and loops must be set before. Start 0.5
    // with delay 0.1 and two loops of 0.25 stretches the sequence to 1.1.
    Stretch(start + tween.Span());
}

void SequenceCore::PlaceCallback(std::function<void()> callback, double start) {
    items.push_back({nullptr, std::move(callback), start, false});
    Stretch(start);
}

bool SequenceCore::Goto(TweenManager& manager, double time) {
    elapsed = time;
    const double t = time - delay;
    if (t < 0.0) return false;
    const bool atEnd = t + kTimeEpsilon >= duration;
    double position = atEnd ? duration : t;
    // The sequence's ease bends time for its parts: InQuad at 1 s of 2 gives 0.25, so position is
    // 0.5.
    if (!atEnd && duration > 0.0f)
        position = duration * static_cast<double>(Easing::Evaluate(ease, static_cast<float>(t / duration)));

    // Index loop: a callback may add parts to a sequence that is still being built.
    for (size_t i = 0; i < items.size(); ++i) { // NOLINT(modernize-loop-convert)
        if (killed) return false; // a callback ended the whole sequence
        if (!Alive()) {
            killed = true; // a part's object is gone: end quietly, as a single tween would
            return false;
        }
        Item& item = items[i];
        // Items lie in the order they were added, not by start, so one further on may still be
        // due.
        if (position + kTimeEpsilon < item.start) continue;
        if (!item.tween) {
            if (item.fired) continue;
            item.fired = true;
            if (item.callback) item.callback();
            continue;
        }
        TweenCore& part = *item.tween;
        if (part.Finished() || part.paused) continue;
        part.busy = true;
        // duration is a float, so at the end position - start can fall just short of the part's
        // length; its own Span does not.
        const bool done = part.Goto(manager, atEnd ? part.Span() : position - item.start);
        part.busy = false;
        if (done) manager.FireComplete(part);
    }
    // The loop's check comes before each item, so a kill by the last one is caught here.
    if (killed) return false;
    if (onUpdate) onUpdate();
    if (!atEnd) return false;
    completed = true;
    return true;
}
