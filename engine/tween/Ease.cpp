/*
 * Maps a tween's progress to eased progress with plain formulas and no stored state. Evaluate
 * answers both ends itself, so the formulas need not hit 0 and 1 exactly. Bounce and elastic are
 * worked out once in their Out form; the other cases of each mirror that helper in time and value.
 */
#include "engine/tween/Ease.h"

#include <cmath>

#include "engine/core/Math.h"

namespace {
constexpr float kBackOvershoot = 1.70158f;                     // the classic 10 % overshoot of the Back curves
constexpr float kBackOvershootInOut = kBackOvershoot * 1.525f; // the same overshoot spread over two halves
constexpr float kElasticPeriod = 0.3f;                         // share of the duration per wobble

// Four bounces of falling heights; the segment ends and the 7.5625 gain make the curve
// continuous and land at exactly 1.
float BounceOut(float t) {
    // The gain is span squared, so the first fall reaches 1 at t = 1 / 2.75. The later pieces are
    // the same parabola moved to their own low point: t = 0.5 lies 0.0455 before 1.5 / 2.75 and
    // gives about 0.0156 + 0.75 = 0.766.
    constexpr float gain = 7.5625f;
    constexpr float span = 2.75f;
    if (t < 1.0f / span) return gain * t * t;
    if (t < 2.0f / span) {
        t -= 1.5f / span;
        return gain * t * t + 0.75f;
    }
    if (t < 2.5f / span) {
        t -= 2.25f / span;
        return gain * t * t + 0.9375f;
    }
    t -= 2.625f / span;
    return gain * t * t + 0.984375f;
}

// The quarter-period shift s makes the sine -1 at t = 0, so the curve starts at 0. At t = 1 it is
// still about 0.0005 off, which Evaluate's upper check replaces with exactly 1.
float ElasticOut(float t) {
    const float s = kElasticPeriod / 4.0f;
    return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * (2.0f * Math::Pi) / kElasticPeriod) + 1.0f;
}
} // namespace

float Easing::Evaluate(Ease ease, float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2.0f - t);
    case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: {
        const float u = 1.0f - t;
        return 1.0f - u * u * u;
    }
    case Ease::InOutCubic: {
        if (t < 0.5f) return 4.0f * t * t * t;
        const float u = 1.0f - t;
        return 1.0f - 4.0f * u * u * u;
    }
    case Ease::InSine: return 1.0f - std::cos(t * Math::Pi / 2.0f);
    case Ease::OutSine: return std::sin(t * Math::Pi / 2.0f);
    case Ease::InOutSine: return 0.5f * (1.0f - std::cos(t * Math::Pi));
    case Ease::InBack: return t * t * ((kBackOvershoot + 1.0f) * t - kBackOvershoot);
    case Ease::OutBack: {
        const float u = t - 1.0f;
        return u * u * ((kBackOvershoot + 1.0f) * u + kBackOvershoot) + 1.0f;
    }
    case Ease::InOutBack: {
        const float s = kBackOvershootInOut;
        if (t < 0.5f) {
            const float u = 2.0f * t;
            return 0.5f * u * u * ((s + 1.0f) * u - s);
        }
        // u runs from -1 to 0 here; at t = 0.5 it gives 0.5, the value the first half approaches.
        const float u = 2.0f * t - 2.0f;
        return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
    }
    case Ease::InBounce: return 1.0f - BounceOut(1.0f - t);
    case Ease::OutBounce: return BounceOut(t);
    case Ease::InOutBounce:
        return t < 0.5f ? 0.5f * (1.0f - BounceOut(1.0f - 2.0f * t)) : 0.5f * BounceOut(2.0f * t - 1.0f) + 0.5f;
    case Ease::InElastic: return 1.0f - ElasticOut(1.0f - t);
    case Ease::OutElastic: return ElasticOut(t);
    }
    // Reached by a value outside the enumerators, which then plays linear.
    return t;
}
