/*
 * Converts between Euler degrees and quaternions, and steps scalars, vectors and rotations towards
 * a target. Euler and EulerAngles share the Y * X * Z order, so they must change together. The
 * stepping functions return the target itself once it is within reach.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace Math {

Quaternion Euler(const Vector3& degrees) {
    const Vector3 r = degrees * Deg2Rad;
    const Quaternion qx = glm::angleAxis(r.x, Vector3(1, 0, 0));
    const Quaternion qy = glm::angleAxis(r.y, Vector3(0, 1, 0));
    const Quaternion qz = glm::angleAxis(r.z, Vector3(0, 0, 1));
    return qy * qx * qz;
}

Vector3 EulerAngles(const Quaternion& q) {
    // Inverse of Euler(): yaw (Y), pitch (X), roll (Z) for a Y * X * Z product.
    const Matrix4 m = glm::mat4_cast(glm::normalize(q));
    const float sinX = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y, z;
    if (std::abs(sinX) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // With pitch near 90 or -90, yaw and roll turn about the same axis, so roll is fixed at 0
        // and yaw takes the combined turn.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    auto wrap = [](float deg) {
        float w = std::fmod(deg, 360.0f);
        if (w < 0) w += 360.0f;
        // Rounding noise just below a full turn reads as 0: -0.0002 becomes 359.9998, then 0.
        if (w >= 359.9995f) w = 0.0f;
        return w;
    };
    return {wrap(x * Rad2Deg), wrap(y * Rad2Deg), wrap(z * Rad2Deg)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    if (glm::length(forward) < 1e-6f) return Identity();
    const Vector3 f = glm::normalize(forward);
    Vector3 u = up;
    if (std::abs(glm::dot(f, glm::normalize(up))) > 0.9999f) u = Vector3(0, 0, 1);
    // glm's quatLookAt looks down -Z; our forward is +Z.
    return glm::quatLookAtLH(f, u);
}

float Angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, hence the absolute value; the cap keeps rounding from
    // pushing acos out of its domain.
    const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return 2.0f * std::acos(d) * Rad2Deg;
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle <= maxDegrees || angle < 1e-4f) return to;
    // A 90 degree gap with a 30 degree limit gives t = 1/3.
    return glm::slerp(from, to, maxDegrees / angle);
}

float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    const Vector3 d = target - current;
    const float len = glm::length(d);
    if (len <= maxDelta || len < 1e-9f) return target;
    return current + d / len * maxDelta;
}

bool Approximately(float a, float b) {
    // The tolerance grows with magnitude above 1 and stays 1e-6 below it: near 1000 it is about
    // 0.001.
    return std::abs(a - b) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1e-6f);
}

} // namespace Math
