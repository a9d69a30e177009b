#pragma once
#include <memory>
#include <vector>

#include "engine/core/WorldSystem.h"
#include "engine/tween/TweenCore.h"

class Transform;
class GameObject;
struct GameTime;

// Runs the world's tweens. Owned by the World as one of its systems; whoever builds the
// world adds it with world.AddSystem(std::make_unique<TweenManager>()), and the Tween
// factories find it through their target's object.
//
// Animate (after routines, before LateUpdate): every top-level tween advances by the
// frame's dt, in the order it was made; a tween made during a frame first advances in
// the next one. When a tween reaches its end it sets exactly its end value and then runs
// its OnComplete, in that same Animate step. Callbacks may start or kill tweens: the
// tweens made there wait for the next frame, and the killed ones are freed after the pass.
// Tweens keep running while their object is inactive, and end quietly (no callback) once
// their target or link is destroyed. A scene switch kills every tween.
class TweenManager : public WorldSystem {
public:
    TweenManager() = default;
    ~TweenManager() override;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The world's manager, or null (with an error line naming the fix) when none was added.
    static TweenManager* Find(World& world);

    // Takes a new tween; it advances from the frame after `time.frameCount`.
    TweenCore& Add(std::unique_ptr<TweenCore> tween, const GameTime& time);
    // Null once the tween has been freed.
    [[nodiscard]] TweenCore* Get(long id) const;

    // Ends a tween: quietly, or (complete) at its end value with its OnComplete.
    void Kill(TweenCore& tween, bool complete = false);
    // Ends every tween animating this transform; returns how many.
    int Kill(const Transform& target, bool complete = false);
    int KillTweensOf(const GameObject& object, bool complete = false);
    void KillAll(bool complete = false);

    // Runs a tween's OnComplete once, unless it was killed or its object is gone.
    void FireComplete(TweenCore& tween);

    [[nodiscard]] int ActiveCount() const; // top-level tweens still running
    [[nodiscard]] const std::weak_ptr<const char> LifetimeToken() const { return _alive; }

    void Animate(World& world, float dt) override;
    void OnSceneUnloading(Scene&) override { KillAll(false); }

private:
    void Complete(TweenCore& tween);
    void RemoveFinished();

    std::vector<std::unique_ptr<TweenCore>> _tweens; // creation order, so by id too
    long _nextId = 1;
    int _depth = 0; // > 0 while tweens advance; freeing waits until the pass is over
    std::vector<TweenCore*> _removeScratch; // kept between frames so a steady frame allocates nothing
    std::shared_ptr<const char> _alive = std::make_shared<const char>(0);
};
