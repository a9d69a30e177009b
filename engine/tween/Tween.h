#pragma once
#include <functional>
#include <memory>

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenCore.h"

class Transform;
class Component;
class GameObject;
class World;
class TweenManager;

// A handle on one running tween, made by the factories below and configured in a chain:
//
//     Tween::LocalMove(GetTransform(), {0, 0, 1}, 1.0f).SetEase(Ease::InOutQuad).OnComplete([this] { DoIdle(); });
//
// Transform tweens find the world's TweenManager through their target's object, so game
// code needs no manager at hand. They start from the value the target has when their delay
// is over, use Ease::OutQuad unless told otherwise, and set exactly the end value on their
// last frame. Copies of a handle name the same tween; a handle whose tween has ended reads
// as inactive and ignores every call. Options apply to tweens not yet put in a Sequence.
class Tween {
public:
    Tween() = default;

    // World position to `target` in `duration` seconds.
    static Tween Move(Transform& transform, const Vector3& target, float duration);
    static Tween LocalMove(Transform& transform, const Vector3& target, float duration);
    // Hops to `end` in `numJumps` up-and-down arcs of `jumpPower` metres over the straight
    // line, and lands exactly on `end`. The line follows the ease; the arcs share the time evenly.
    static Tween Jump(Transform& transform, const Vector3& end, float jumpPower, int numJumps, float duration);
    static Tween LocalJump(Transform& transform, const Vector3& end, float jumpPower, int numJumps, float duration);
    // Turns the shortest way to the rotation of these Euler angles (degrees) or this quaternion.
    static Tween Rotate(Transform& transform, const Vector3& eulerDegrees, float duration);
    static Tween Rotate(Transform& transform, const Quaternion& target, float duration);
    static Tween LocalRotate(Transform& transform, const Vector3& eulerDegrees, float duration);
    static Tween LocalRotate(Transform& transform, const Quaternion& target, float duration);
    // Local scale.
    static Tween Scale(Transform& transform, const Vector3& target, float duration);
    static Tween Scale(Transform& transform, float target, float duration);
    // Shakes the local scale around where it was by up to `punch`, `vibrato` times,
    // dying out to exactly the start scale. Elasticity 0..1: how far it swings back past the start.
    static Tween PunchScale(Transform& transform, const Vector3& punch, float duration, int vibrato = 10,
                            float elasticity = 1.0f);
    // Calls `setter` with a number going from `from` to `to`. With an owner component the
    // tween ends quietly when that component goes (the setter usually captures it).
    static Tween Value(World& world, float from, float to, float duration, std::function<void(float)> setter);
    static Tween Value(const Component& owner, float from, float to, float duration, std::function<void(float)> setter);
    // Counts whole numbers from `from` to `to`; the setter runs when the number changes.
    static Tween ValueInt(World& world, int from, int to, float duration, std::function<void(int)> setter);
    static Tween ValueInt(const Component& owner, int from, int to, float duration, std::function<void(int)> setter);

    // Ends every tween animating this transform (or object); returns how many.
    static int KillTweensOf(Transform& transform, bool complete = false);
    static int KillTweensOf(GameObject& object, bool complete = false);

    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    // loops -1 repeats forever (never completes); not for tweens inside a Sequence.
    Tween& SetLoops(int loops, LoopType loopType = LoopType::Restart);
    // Runs once, right after the end value is set, in the Animate step of the last frame.
    Tween& OnComplete(std::function<void()> callback);
    // Runs after every frame's value.
    Tween& OnUpdate(std::function<void()> callback);
    // Ends the tween quietly once this component or object is destroyed.
    Tween& SetLink(const Component& owner);
    Tween& SetLink(const GameObject& owner);
    Tween& Pause();
    Tween& Play();

    // Stops it where it is without a callback, or (complete) jumps to its end value and
    // runs OnComplete.
    void Kill(bool complete = false);

    [[nodiscard]] bool IsActive() const;  // made and neither completed nor killed
    [[nodiscard]] bool IsPlaying() const; // active and not paused
    [[nodiscard]] float Duration() const; // seconds of one loop, 0 for an inactive handle
    [[nodiscard]] long Id() const { return _id; }

protected:
    friend class Sequence; // puts other tweens' cores on its timeline
    Tween(TweenManager& manager, TweenCore& core);
    [[nodiscard]] TweenCore* Core() const;
    [[nodiscard]] TweenManager* Manager() const;
    // Registers a new tween with the manager of `world`; an empty handle if there is none.
    static Tween Start(World& world, std::unique_ptr<TweenCore> core);

private:
    TweenManager* _manager = nullptr; // not owned; the world's
    std::weak_ptr<const char> _managerToken;
    long _id = 0;
};
