/*
 * Declares functions that each build one kind of tween and hand ownership to the caller as a
 * TweenCore, keeping the concrete classes out of sight.
 */
#pragma once
#include <functional>
#include <memory>

#include "engine/core/Math.h"
#include "engine/tween/TweenCore.h"

class Transform;

// The property tweens behind the Tween factories.
enum class VectorChannel { Position, LocalPosition, LocalScale };

std::unique_ptr<TweenCore> MakeVectorTween(Transform& target, VectorChannel channel, const Vector3& end);
std::unique_ptr<TweenCore> MakeJumpTween(Transform& target, bool local, const Vector3& end, float jumpPower,
                                         int numJumps);
std::unique_ptr<TweenCore> MakeRotationTween(Transform& target, bool local, const Quaternion& end);
// A vibrato below 1 counts as 1, elasticity is clamped to 0..1, and the scale ends where it
// started.
std::unique_ptr<TweenCore> MakePunchScaleTween(Transform& target, const Vector3& punch, int vibrato, float elasticity);
std::unique_ptr<TweenCore> MakeFloatTween(float from, float to, std::function<void(float)> setter);
std::unique_ptr<TweenCore> MakeIntTween(int from, int to, std::function<void(int)> setter);
