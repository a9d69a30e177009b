/*
 * Finds where a world point appears on screen. The drawn camera answers if there is one; otherwise
 * the point is moved into the tagged object's space and projected by hand. Callers choose a
 * projector through ScreenProjectorFor.
 */
#include "game/economy/IScreenProjector.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"
#include "engine/visual/Camera.h"

Vector2 MainCameraProjector::WorldToScreen(const Vector3& worldPosition) const {
    const UiSystem* ui = _world.GetSystem<UiSystem>();
    const Vector2 screen = ui ? ui->ScreenSize() : UiSystem::DefaultScreenSize();
    // The camera the renderer draws, when the scene has a Camera at all.
    if (const Camera* drawn = Camera::Main(_world.GetScene())) return Vector2(drawn->WorldToScreenPoint(worldPosition, screen));
    GameObject* camera = _world.GetScene().FindWithTag("MainCamera");
    if (!camera) return screen * 0.5f;

    const Vector3 view = camera->GetTransform().InverseTransformPoint(worldPosition);
    constexpr float nearest = 0.01f; // metres; keeps points at or behind the lens finite
    const float depth = std::max(view.z, nearest);
    const float halfHeight = std::tan(fieldOfView * Math::Deg2Rad * 0.5f);
    const float aspect = screen.x / screen.y;
    const float ndcX = view.x / (depth * halfHeight * aspect); // -1..1 across the screen
    // At 60 degrees halfHeight is about 0.577, so a point 10 m ahead and 5.77 m up gives 1, the
    // top edge.
    const float ndcY = view.y / (depth * halfHeight);
    return Vector2((ndcX * 0.5f + 0.5f) * screen.x, (ndcY * 0.5f + 0.5f) * screen.y);
}

// The result may refer to `fallback` itself, so that object must outlive its use.
const IScreenProjector& ScreenProjectorFor(World& world, const IScreenProjector& fallback) {
    const IScreenProjector* service = world.Service<IScreenProjector>();
    return service ? *service : fallback;
}
