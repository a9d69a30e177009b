#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "engine/routines/BlockPool.h"
#include "engine/tween/Ease.h"

class Transform;
class Component;
class GameObject;
class TweenManager;

enum class LoopType {
    Restart, // every loop starts again from the start value
    Yoyo,    // every second loop runs backwards
};

// The state of one tween or sequence, owned by the TweenManager. Game code holds a
// Tween handle instead, which reads as inactive once the manager has freed this.
class TweenCore {
public:
    virtual ~TweenCore() = default;
    // Tweens are made and freed by the dozen a second (a collected note hops with four):
    // their memory is kept for the next ones.
    static void* operator new(std::size_t size) { return BlockPool::Take(size); }
    static void operator delete(void* tween, std::size_t size) noexcept { BlockPool::GiveBack(tween, size); }

    long id = 0;
    long createdFrame = 0;       // frame it was made in; it first advances in the next frame's Animate
    TweenCore* parent = nullptr; // the sequence it was put in, or null for a top-level tween
    Ease ease = Ease::OutQuad;
    float delay = 0.0f;    // seconds before it starts (and captures its start value)
    float duration = 0.0f; // seconds of one loop
    int loops = 1;         // -1 loops forever (top-level tweens only)
    LoopType loopType = LoopType::Restart;
    bool paused = false;
    bool killed = false;        // ended without completing; never calls back
    bool completed = false;     // reached its end value
    bool completeFired = false; // OnComplete ran (once at most)
    bool busy = false;          // inside Goto; completing it from its own callbacks waits
    bool dead = false;          // the manager frees it after the current pass
    double elapsed = 0.0;       // seconds since it began to advance, delay included
    std::function<void()> onComplete;
    std::function<void()> onUpdate;

    // What the tween animates; it ends quietly once that object is freed or destroyed.
    void SetTarget(Transform& target);
    [[nodiscard]] Transform* Target() const { return _target; }
    // Ties the tween's life to a component or object that is not its target.
    void SetLink(const Component& owner);
    void SetLink(const GameObject& owner);
    [[nodiscard]] virtual bool Alive() const;

    [[nodiscard]] bool Finished() const { return killed || completed; }
    [[nodiscard]] virtual bool IsSequence() const { return false; }
    // Seconds from its start to its end, delay included; one loop when it loops forever.
    [[nodiscard]] double Span() const { return delay + static_cast<double>(duration) * (loops < 0 ? 1 : loops); }

    // Moves to `time` seconds since it began (delay included) and applies the value there;
    // returns true when this call reached the end.
    virtual bool Goto(TweenManager& manager, double time) = 0;

private:
    Transform* _target = nullptr;
    std::weak_ptr<const char> _targetToken;
    const Component* _linkComponent = nullptr;
    const GameObject* _linkObject = nullptr;
    std::weak_ptr<const char> _linkToken;
};

// A tween of one property from a start value (read when its delay is over) to an end value.
class PropertyTween : public TweenCore {
public:
    bool Goto(TweenManager& manager, double time) override;

protected:
    // Reads the start value; called once, when the delay is over.
    virtual void Startup() {}
    // Applies the value at `eased` (the ease of `progress`, 0..1 within the loop).
    virtual void Apply(float eased, float progress) = 0;
    // Applies exactly the end value.
    virtual void ApplyEnd() = 0;

private:
    bool _started = false;
};

// Tweens and callbacks placed on one timeline; their own eases and delays still apply.
class SequenceCore : public TweenCore {
public:
    SequenceCore() { ease = Ease::Linear; } // the parts keep their own eases

    struct Item {
        TweenCore* tween = nullptr; // owned by the manager; null for a callback
        std::function<void()> callback;
        double start = 0.0; // seconds on the sequence's timeline
        bool fired = false; // the callback ran
    };

    [[nodiscard]] bool IsSequence() const override { return true; }
    [[nodiscard]] bool Alive() const override;
    bool Goto(TweenManager& manager, double time) override;

    // Places a part at `start` and stretches the sequence to cover it.
    void Place(TweenCore& tween, double start);
    void PlaceCallback(std::function<void()> callback, double start);
    void Stretch(double end) { duration = static_cast<float>(std::max<double>(duration, end)); }

    std::vector<Item> items;      // in the order they were added
    double lastAppendStart = 0.0; // where Join puts its part
};
