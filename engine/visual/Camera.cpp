#include "engine/visual/Camera.h"

#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace {
void ReadPositive(float& out, const nlohmann::json& j, LoadContext& ctx, const char* what) {
    float value = 0.0f;
    FieldReader<float>::Read(j, ctx, value);
    if (value <= 0.0f) FieldDetail::Fail(std::string(what) + " must be above 0 metres, found " + j.dump());
    out = value;
}
} // namespace

void Camera::Describe(FieldList<Camera>& f) {
    f.Custom("fieldOfView",
             [](Camera& c, const nlohmann::json& j, LoadContext& ctx) {
                 float fov = 0.0f;
                 FieldReader<float>::Read(j, ctx, fov);
                 if (fov < 1.0f || fov > 179.0f)
                     FieldDetail::Fail("field of view runs 1..179 degrees, found " + j.dump());
                 c.fieldOfView = fov;
             })
        .Custom("nearClipPlane", [](Camera& c, const nlohmann::json& j,
                                    LoadContext& ctx) { ReadPositive(c.nearClipPlane, j, ctx, "the near plane"); })
        .Custom("farClipPlane", [](Camera& c, const nlohmann::json& j,
                                   LoadContext& ctx) { ReadPositive(c.farClipPlane, j, ctx, "the far plane"); })
        .Field("backgroundColor", &Camera::backgroundColor);
}

namespace {
// Main's last answer and what it was worked out from: it changes only with the scene's
// ActivityGeneration, and every sign, the mover and the bot ask for it every frame.
struct KeptMain {
    std::uint64_t scene = 0; // Scene::Serial; 0: none kept
    std::uint64_t activity = 0;
    Camera* main = nullptr;
};
KeptMain gKeptMain;
} // namespace

Camera* Camera::Main(const Scene& scene) {
    if (gKeptMain.scene == scene.Serial() && gKeptMain.activity == scene.ActivityGeneration()) return gKeptMain.main;
    gKeptMain = {scene.Serial(), scene.ActivityGeneration(), FindMain(scene)};
    return gKeptMain.main;
}

Camera* Camera::FindMain(const Scene& scene) {
    Camera* first = nullptr;
    for (Camera* camera : scene.ObjectsOfType<Camera>()) {
        if (!camera->Enabled()) continue;
        if (camera->IsMain()) return camera;
        if (!first) first = camera;
    }
    return first;
}

bool Camera::IsMain() const { return CompareTag(kMainCameraTag); }

Matrix4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    const Vector3 eye = t.Position();
    // The engine's objects look along +z; glm's view space looks down -z, so aim at eye + forward.
    return glm::lookAt(eye, eye + t.Forward(), t.Up());
}

Matrix4 Camera::ProjectionMatrix(float aspect) const {
    const float farPlane = farClipPlane > nearClipPlane ? farClipPlane : nearClipPlane * 2.0f;
    // glm's default perspective looks down -z in a right-handed space; the engine's +z-forward
    // objects flip x in the view, so mirror x back to keep +x (Right) on the right of the screen.
    Matrix4 projection = glm::perspective(fieldOfView * Math::Deg2Rad, aspect, nearClipPlane, farPlane);
    projection[0][0] = -projection[0][0];
    return projection;
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world, const Vector2& screenSize) const {
    const glm::vec4 clip = ViewProjection(screenSize) * glm::vec4(world, 1.0f);
    const float depth = glm::dot(world - GetTransform().Position(), GetTransform().Forward());
    if (clip.w == 0.0f) return {screenSize * 0.5f, depth};
    const Vector2 ndc = Vector2(clip.x, clip.y) / clip.w;
    return {(ndc * 0.5f + 0.5f) * screenSize, depth};
}

ViewRay Camera::ScreenPointToRay(const Vector2& screenPoint, const Vector2& screenSize) const {
    const Matrix4 inverse = glm::inverse(ViewProjection(screenSize));
    const Vector2 ndc = screenPoint / screenSize * 2.0f - 1.0f;
    glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.0f, 1.0f);
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    return {Vector3(nearPoint), glm::normalize(Vector3(farPoint - nearPoint))};
}
