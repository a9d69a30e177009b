#include "engine/tween/TweenManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

TweenManager::~TweenManager() = default;

TweenManager* TweenManager::Find(World& world) {
    auto* manager = world.GetSystem<TweenManager>();
    if (!manager)
        Debug::LogError("this world has no TweenManager, so the tween does nothing; "
                        "add one with world.AddSystem(std::make_unique<TweenManager>())");
    return manager;
}

TweenCore& TweenManager::Add(std::unique_ptr<TweenCore> tween, const GameTime& time) {
    tween->id = _nextId++;
    tween->createdFrame = time.frameCount;
    TweenCore& ref = *tween;
    _tweens.push_back(std::move(tween));
    return ref;
}

TweenCore* TweenManager::Get(long id) const {
    // Ids are handed out in creation order, the order the list keeps.
    const auto it = std::lower_bound(_tweens.begin(), _tweens.end(), id,
                                     [](const std::unique_ptr<TweenCore>& t, long wanted) { return t->id < wanted; });
    return it == _tweens.end() || (*it)->id != id || (*it)->dead ? nullptr : it->get();
}

void TweenManager::FireComplete(TweenCore& tween) {
    if (tween.completeFired || tween.killed || !tween.Alive()) return;
    tween.completeFired = true;
    if (tween.onComplete) tween.onComplete();
}

void TweenManager::Complete(TweenCore& tween) {
    if (!tween.Alive()) {
        tween.killed = true; // nothing left to set or call back
        return;
    }
    if (tween.busy) {
        // Asked from its own callback while it advances: it cannot jump to its end from
        // inside its own step, so it simply stops there.
        tween.killed = true;
        return;
    }
    ++_depth;
    tween.busy = true;
    const bool done = tween.Goto(*this, tween.Span());
    tween.busy = false;
    if (!done && !tween.Finished()) tween.completed = true; // forever-looping: stop at the end of a loop
    if (!tween.killed) FireComplete(tween);
    --_depth;
}

void TweenManager::Kill(TweenCore& tween, bool complete) {
    if (tween.Finished()) return;
    if (complete)
        Complete(tween);
    else
        tween.killed = true;
    if (_depth == 0) RemoveFinished();
}

int TweenManager::Kill(const Transform& target, bool complete) {
    int count = 0;
    // Index loop: completing one may start others, which are left alone.
    const size_t n = _tweens.size();
    for (size_t i = 0; i < n; ++i) {
        TweenCore& tween = *_tweens[i];
        if (tween.Finished() || tween.dead || tween.Target() != &target) continue;
        ++count;
        ++_depth;
        Kill(tween, complete);
        --_depth;
    }
    if (_depth == 0) RemoveFinished();
    return count;
}

int TweenManager::KillTweensOf(const GameObject& object, bool complete) {
    return Kill(object.GetTransform(), complete);
}

void TweenManager::KillAll(bool complete) {
    const size_t n = _tweens.size();
    ++_depth;
    for (size_t i = 0; i < n; ++i)
        if (!_tweens[i]->parent) Kill(*_tweens[i], complete);
    --_depth;
    if (_depth == 0) RemoveFinished();
}

int TweenManager::ActiveCount() const {
    return static_cast<int>(
        std::count_if(_tweens.begin(), _tweens.end(), [](const auto& t) { return !t->parent && !t->Finished(); }));
}

void TweenManager::Animate(World& world, float dt) {
    const long frame = world.Time().frameCount;
    ++_depth;
    // Tweens made by callbacks in this pass are appended and wait for the next frame.
    const size_t n = _tweens.size();
    for (size_t i = 0; i < n; ++i) {
        TweenCore& tween = *_tweens[i];
        if (tween.parent || tween.Finished() || tween.paused || tween.createdFrame >= frame) continue;
        if (!tween.Alive()) {
            tween.killed = true;
            continue;
        }
        tween.busy = true;
        const bool done = tween.Goto(*this, tween.elapsed + dt);
        tween.busy = false;
        if (done) FireComplete(tween);
    }
    --_depth;
    RemoveFinished();
}

void TweenManager::RemoveFinished() {
    if (_depth > 0) return;
    // A sequence's parts go with it; parts that finished early wait for their sequence.
    std::vector<TweenCore*>& stack = _removeScratch;
    stack.clear();
    for (auto& t : _tweens)
        if (!t->parent && t->Finished()) stack.push_back(t.get());
    while (!stack.empty()) {
        TweenCore* t = stack.back();
        stack.pop_back();
        t->dead = true;
        if (t->IsSequence())
            for (auto& item : static_cast<SequenceCore*>(t)->items)
                if (item.tween) stack.push_back(item.tween);
    }
    std::erase_if(_tweens, [](const std::unique_ptr<TweenCore>& t) { return t->dead; });
}
