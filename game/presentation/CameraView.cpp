/*
 * Loads a camera's field of view within its valid range and projects world points to pixels with a
 * perspective divide based on that angle and the object's pose.
 */
#include "game/presentation/CameraView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

void CameraView::Describe(FieldList<CameraView>& f) {
    f.Custom("fieldOfView", [](CameraView& c, const nlohmann::json& j, LoadContext& ctx) {
        float degrees = 0.0f;
        FieldReader<float>::Read(j, ctx, degrees);
        // Both ends are excluded because WorldToScreen divides by the tangent of half the angle:
        // it is 0 at 0 degrees and grows without bound towards 180. NaN fails the test too.
        if (!(degrees > 0.0f && degrees < 180.0f))
            throw DataError("fieldOfView must lie between 0 and 180 degrees, found " + j.dump());
        c.fieldOfView = degrees;
    });
}

// Both screen dimensions must be non-zero, as they are divided by. With a 90 degree view on 1920 x
// 1080, a point at (2, 1, 4) in camera space gives ndc (0.28125, 0.25) and so pixel (1230, 675).
// Nothing is clamped to the screen: a point outside the view yields coordinates below 0 or beyond
// the size.
Vector2 CameraView::WorldToScreen(const Vector3& worldPosition, const Vector2& screenSize) const {
    const Vector3 view = GetTransform().InverseTransformPoint(worldPosition);
    constexpr float nearest = 0.01f; // metres; keeps points at or behind the lens finite
    const float depth = std::max(view.z, nearest);
    const float halfHeight = std::tan(fieldOfView * Math::Deg2Rad * 0.5f);
    const float aspect = screenSize.x / screenSize.y;
    const float ndcX = view.x / (depth * halfHeight * aspect); // -1..1 across the screen
    const float ndcY = view.y / (depth * halfHeight);
    return Vector2((ndcX * 0.5f + 0.5f) * screenSize.x, (ndcY * 0.5f + 0.5f) * screenSize.y);
}
