#include "game/player/PlayerSteering.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float MinStick = 0.00001f;       // a stick shorter than this points nowhere
constexpr double MinLengthProduct = 1e-15; // below this the angle is undefined
} // namespace

float CameraHeading(const Vector3& cameraForward) {
    const Vector3 flat(cameraForward.x, 0.0f, cameraForward.z);
    const Vector3 worldForward(0.0f, 0.0f, 1.0f);
    const double lengths = static_cast<double>(glm::length(flat)) * glm::length(worldForward);
    if (lengths < MinLengthProduct) return 0.0f;
    const double cosine = std::clamp(static_cast<double>(glm::dot(flat, worldForward)) / lengths, -1.0, 1.0);
    const float angle = static_cast<float>(std::acos(cosine)) * Math::Rad2Deg;
    return flat.x < 0.0f ? -angle : angle;
}

SteeringStick ClampStick(float xUnit, float yUnit, float maxXUnit, float maxYUnit) {
    SteeringStick stick;
    // min/max rather than clamp: a negative limit from a scene file must not be undefined behaviour.
    stick.x = std::max(-maxXUnit, std::min(xUnit, maxXUnit));
    stick.z = std::max(-maxYUnit, std::min(yUnit, maxYUnit));
    Vector3 v(stick.x, 0.0f, stick.z);
    const float squared = glm::dot(v, v);
    if (squared > 1.0f) v /= std::sqrt(squared);
    stick.magnitude = glm::length(v);
    return stick;
}

Vector3 SteeringVelocity(const SteeringStick& stick, float speed, float sensivity, float headingDegrees) {
    if (stick.magnitude <= MinStick) return Vector3(0.0f);
    const Vector3 direction = glm::normalize(Vector3(stick.x, 0.0f, stick.z));
    return Math::Euler({0.0f, headingDegrees, 0.0f}) * (direction * speed * sensivity);
}
