/*
 * Turns progress through time into values written to a transform or passed to a setter. The
 * transform tweens get their end value when built, or for the punch a swing size, and sample their
 * start in Startup. Apply then works out an in-between value from the eased fraction, and ApplyEnd
 * writes the exact final one. Startup therefore has to run before the first Apply, or the motion
 * begins from the members' default values. The classes are private to this source; callers reach
 * them through the Make functions, which return them as TweenCore.
 */
#include "engine/tween/TweenKinds.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace {

class VectorTween : public PropertyTween {
public:
    VectorTween(Transform& target, VectorChannel channel, const Vector3& end) : _channel(channel), _end(end) {
        // TweenManager::Kill for a transform compares against Target(), so this is also what lets
        // it find the tween.
        SetTarget(target);
    }

protected:
    // Sampled here and not in the constructor, so movement between creation and start is taken
    // into account.
    void Startup() override { _start = Read(); }
    // The fraction is not clamped: from 0 to 10, an eased value of 1.1 writes 11, which lets an
    // overshooting ease pass the end.
    void Apply(float eased, float) override { Write(_start + (_end - _start) * eased); }
    void ApplyEnd() override { Write(_end); }

private:
    [[nodiscard]] Vector3 Read() const {
        switch (_channel) {
        case VectorChannel::Position: return Target()->Position();
        case VectorChannel::LocalPosition: return Target()->LocalPosition();
        case VectorChannel::LocalScale: return Target()->LocalScale();
        }
        // Only a value outside the three enumerators gets here; Write ignores such a value.
        return Vector3(0.0f);
    }
    void Write(const Vector3& v) const {
        switch (_channel) {
        case VectorChannel::Position: Target()->SetPosition(v); break;
        case VectorChannel::LocalPosition: Target()->SetLocalPosition(v); break;
        case VectorChannel::LocalScale: Target()->SetLocalScale(v); break;
        }
    }

    VectorChannel _channel;
    Vector3 _start{0.0f};
    Vector3 _end;
};

class JumpTween : public PropertyTween {
public:
    // A jump count of zero or less becomes one.
    JumpTween(Transform& target, bool local, const Vector3& end, float jumpPower, int numJumps)
        : _local(local), _end(end), _power(jumpPower), _jumps(std::max(1, numJumps)) {
        SetTarget(target);
    }

protected:
    void Startup() override { _start = _local ? Target()->LocalPosition() : Target()->Position(); }
    // The straight path follows the eased fraction while the hops follow plain progress, so every
    // hop takes equal time whatever the ease.
    void Apply(float eased, float progress) override {
        Vector3 p = _start + (_end - _start) * eased;
        // Each jump is an up-and-down parabola over an equal share of the time, 4u(1-u)
        // peaking at exactly jumpPower halfway through it.
        const float u = progress * static_cast<float>(_jumps);
        // With 2 jumps, progress 0.25 gives u = 0.5 and the full power as lift; progress 1 gives u
        // = 2, whose fraction is 0, so the last hop lands with no lift.
        const float within = u - std::floor(u);
        p.y += _power * 4.0f * within * (1.0f - within);
        Write(p);
    }
    void ApplyEnd() override { Write(_end); }

private:
    void Write(const Vector3& p) const {
        if (_local)
            Target()->SetLocalPosition(p);
        else
            Target()->SetPosition(p);
    }

    bool _local;
    Vector3 _start{0.0f};
    Vector3 _end;
    float _power; // metres above the straight line at the top of each jump
    int _jumps;   // >= 1
};

class RotationTween : public PropertyTween {
public:
    // The end is normalized because Slerp reads the angle from a dot product, which holds only for
    // unit quaternions.
    RotationTween(Transform& target, bool local, const Quaternion& end) : _local(local), _end(glm::normalize(end)) {
        SetTarget(target);
    }

protected:
    void Startup() override {
        _start = _local ? Target()->LocalRotation() : Target()->Rotation();
        // q and -q are the same rotation; interpolating towards the one on the start's side
        // of the sphere is what makes the turn take the shortest way.
        _towards = glm::dot(_start, _end) < 0.0f ? -_end : _end;
    }
    void Apply(float eased, float) override { Write(Slerp(_start, _towards, eased)); }
    // Writes _end even when the turn ran towards -_end: the rotation is the same, with the sign
    // the tween was given.
    void ApplyEnd() override { Write(_end); }

private:
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
        // Rounding can push the dot of two unit quaternions just past 1, where acos returns NaN.
        const float cosAngle = std::clamp(glm::dot(a, b), -1.0f, 1.0f);
        const float angle = std::acos(cosAngle);
        constexpr float kNearlyParallel = 1e-4f; // radians; below this the sines lose their precision
        // Equal rotations give angle 0 and would divide by a zero sine below; over so small an
        // angle a normalized straight blend is practically the same.
        if (angle < kNearlyParallel) return glm::normalize(a + (b - a) * t);
        const float s = std::sin(angle);
        // At 90 degrees and t = 0.5 both weights are about 0.707. Startup's sign choice keeps the
        // angle at or below 90 degrees, so the sine stays clear of its other zero at 180.
        return glm::normalize(a * (std::sin((1.0f - t) * angle) / s) + b * (std::sin(t * angle) / s));
    }
    void Write(const Quaternion& q) const {
        if (_local)
            Target()->SetLocalRotation(q);
        else
            Target()->SetRotation(q);
    }

    bool _local;
    Quaternion _start = Math::Identity();
    Quaternion _towards = Math::Identity();
    Quaternion _end;
};

class PunchScaleTween : public PropertyTween {
public:
    PunchScaleTween(Transform& target, const Vector3& punch, int vibrato, float elasticity)
        : _punch(punch), _vibrato(std::max(1, vibrato)), _elasticity(std::clamp(elasticity, 0.0f, 1.0f)) {
        SetTarget(target);
    }

protected:
    // The scale found here is the rest scale that the swings are added to and that ApplyEnd
    // restores.
    void Startup() override { _start = Target()->LocalScale(); }
    void Apply(float eased, float) override {
        // vibrato full swings, the amplitude shrinking linearly to nothing at the end; the
        // swings back past the start are scaled by the elasticity.
        float wave = std::sin(2.0f * Math::Pi * static_cast<float>(_vibrato) * eased);
        // With vibrato 1 and elasticity 0.5, eased 0.25 adds 0.75 of the punch and eased 0.75
        // subtracts 0.125 of it; elasticity 0 removes the backward swing.
        if (wave < 0.0f) wave *= _elasticity;
        Target()->SetLocalScale(_start + _punch * (wave * (1.0f - eased)));
    }
    void ApplyEnd() override { Target()->SetLocalScale(_start); }

private:
    Vector3 _start{1.0f};
    Vector3 _punch;
    int _vibrato;      // full oscillations over the duration, >= 1
    float _elasticity; // 0..1
};

// Both ends are fixed at construction, so there is no Startup, and the constructor sets no target.
// An empty setter is allowed: the tween runs its time without output.
class FloatTween : public PropertyTween {
public:
    FloatTween(float from, float to, std::function<void(float)> setter)
        : _from(from), _to(to), _setter(std::move(setter)) {}

protected:
    void Apply(float eased, float) override {
        if (_setter) _setter(_from + (_to - _from) * eased);
    }
    void ApplyEnd() override {
        if (_setter) _setter(_to);
    }

private:
    float _from;
    float _to;
    std::function<void(float)> _setter;
};

// Passes a whole number on only when it differs from the last one sent, so a slow count does not
// call the setter on every step.
class IntTween : public PropertyTween {
public:
    IntTween(int from, int to, std::function<void(int)> setter) : _from(from), _to(to), _setter(std::move(setter)) {}

protected:
    void Apply(float eased, float) override {
        // lround rounds halves away from zero: from 0 to 3, eased 0.5 gives 1.5 and sends 2.
        Set(static_cast<int>(std::lround(static_cast<float>(_from) + static_cast<float>(_to - _from) * eased)));
    }
    void ApplyEnd() override { Set(_to); }

private:
    void Set(int value) {
        // Also keeps ApplyEnd from repeating the final number when Apply has already sent it.
        if (_hasLast && value == _last) return;
        _hasLast = true;
        _last = value;
        if (_setter) _setter(value);
    }

    int _from;
    int _to;
    std::function<void(int)> _setter;
    int _last = 0;
    // Tells "nothing sent yet" from a real 0; without it a count starting at 0 would skip its
    // first call.
    bool _hasLast = false;
};

} // namespace

// The tween does not advance until it is handed to TweenManager::Add, which gives it its id and
// takes ownership.
std::unique_ptr<TweenCore> MakeVectorTween(Transform& target, VectorChannel channel, const Vector3& end) {
    return std::make_unique<VectorTween>(target, channel, end);
}
std::unique_ptr<TweenCore> MakeJumpTween(Transform& target, bool local, const Vector3& end, float jumpPower,
                                         int numJumps) {
    return std::make_unique<JumpTween>(target, local, end, jumpPower, numJumps);
}
std::unique_ptr<TweenCore> MakeRotationTween(Transform& target, bool local, const Quaternion& end) {
    return std::make_unique<RotationTween>(target, local, end);
}
std::unique_ptr<TweenCore> MakePunchScaleTween(Transform& target, const Vector3& punch, int vibrato, float elasticity) {
    return std::make_unique<PunchScaleTween>(target, punch, vibrato, elasticity);
}
// The setter is kept inside the tween and called on later steps, so anything it captures by
// reference must outlive the tween.
std::unique_ptr<TweenCore> MakeFloatTween(float from, float to, std::function<void(float)> setter) {
    return std::make_unique<FloatTween>(from, to, std::move(setter));
}
std::unique_ptr<TweenCore> MakeIntTween(int from, int to, std::function<void(int)> setter) {
    return std::make_unique<IntTween>(from, to, std::move(setter));
}
