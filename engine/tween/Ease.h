#pragma once

// Easing curves: how a tween's progress (0 at its start, 1 at its end) maps to the share
// of the way it has covered. Every curve maps 0 to 0 and 1 to exactly 1; the Back and
// Elastic curves overshoot in between.
enum class Ease {
    Linear,
    InQuad,
    OutQuad, // the default of every property tween
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    InElastic,
    OutElastic,
};

namespace Easing {
// t is clamped to 0..1.
float Evaluate(Ease ease, float t);
} // namespace Easing
