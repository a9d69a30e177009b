#pragma once
#include "engine/core/Math.h"

// The camera's heading about the vertical axis, in degrees: 0 when its flattened
// forward looks along world +z, positive towards +x, negative towards -x (-180..180).
// 0 when the camera looks straight down or up and has no heading.
float CameraHeading(const Vector3& cameraForward);

// The clamped stick, as the mover keeps it: x and z in -max..max.
struct SteeringStick {
    float x = 0.0f;
    float z = 0.0f;
    float magnitude = 0.0f; // length of (x, 0, z) after shortening to at most 1
};
SteeringStick ClampStick(float xUnit, float yUnit, float maxXUnit, float maxYUnit);

// World velocity for a stick: full speed in any pushed direction (the deflection only
// picks the direction), turned by the camera's heading so that up walks where the
// camera looks and right walks to the camera's right. Zero for a centred stick.
Vector3 SteeringVelocity(const SteeringStick& stick, float speed, float sensivity, float headingDegrees);
