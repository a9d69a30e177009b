/*
 * Averages frame times over a window into a lower, higher or unchanged scale, and throws away the
 * full window that follows a change.
 */
#include "render/WorldResolution.h"

#include <algorithm>
#include <cmath>

std::optional<float> WorldResolution::AddFrame(double seconds) {
    if (seconds > kStallSeconds) {
        _windowSeconds = 0.0;
        _windowFrames = 0;
        return std::nullopt;
    }
    _windowSeconds += seconds;
    ++_windowFrames;
    if (_windowSeconds < kWindowSeconds || _windowFrames < kWindowFrames) return std::nullopt;
    const double mean = _windowSeconds / _windowFrames;
    _windowSeconds = 0.0;
    _windowFrames = 0;
    if (_settling) {
        _settling = false;
        return std::nullopt;
    }
    float next = _scale;
    if (mean > kTargetSeconds * 1.1 && _scale > kLowest) {
        // The scale whose pixels would take the target, not less than a third fewer at once.
        const double fit = static_cast<double>(_scale) * std::sqrt(kTargetSeconds / mean);
        next = std::max(kLowest, static_cast<float>(std::max(fit, static_cast<double>(_scale) * 0.8)));
    } else if (_scale < 1.0f) {
        const float up = std::min(1.0f, _scale * kRaiseStep);
        const double ratio = static_cast<double>(up) / static_cast<double>(_scale);
        // From 0.8 the raise is to 0.896, costing 1.25 times the pixels, so the mean must be under
        // about 21 ms.
        if (mean * ratio * ratio < kTargetSeconds * kHeadroom) next = up;
    }
    if (next == _scale) return std::nullopt;
    _scale = next;
    _settling = true;
    return _scale;
}
