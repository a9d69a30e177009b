#include "bot/FingerStick.h"

#include <array>
#include <cmath>

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/player/JoystickProps.h"
#include "game/player/JoystickSystem.h"
#include "game/player/PlayerSteering.h"

namespace {
constexpr float FallbackDeflection = 150.0f; // pixels; a joystick without a graphic still reads travel
constexpr float MinDirection = 1e-4f;        // metres; shorter than this points nowhere
} // namespace

namespace {
// Low in the middle of the screen, where a thumb rests; other spots if a panel covers it.
constexpr std::array<Vector2, 4> kThumbSpots = {Vector2(0.5f, 0.3f), Vector2(0.5f, 0.45f), Vector2(0.3f, 0.3f),
                                                Vector2(0.7f, 0.3f)};
} // namespace

std::optional<Vector2> FingerStick::FirstFreeSpot(World& world) {
    if (_spotWorld == &world && _spotFrame == world.Time().frameCount) return _spot;
    _spotWorld = &world;
    _spotFrame = world.Time().frameCount;
    _spot.reset();
    auto* ui = world.GetSystem<UiSystem>();
    const Vector2 screen = ui ? ui->ScreenSize() : UiSystem::DefaultScreenSize();
    for (const Vector2& s : kThumbSpots) {
        const Vector2 p(screen.x * s.x, screen.y * s.y);
        if (!ui || !ui->IsPointerOverUI(p)) {
            _spot = p;
            break;
        }
    }
    return _spot;
}

Vector2 FingerStick::FreeAnchor(World& world) {
    if (const std::optional<Vector2> spot = FirstFreeSpot(world)) return *spot;
    auto* ui = world.GetSystem<UiSystem>();
    const Vector2 screen = ui ? ui->ScreenSize() : UiSystem::DefaultScreenSize();
    return Vector2(screen.x * kThumbSpots[0].x, screen.y * kThumbSpots[0].y);
}

// Asked every frame: one hit test per spot looked at, the first free one ends it.
bool FingerStick::HasFreeSpot(World& world) { return FirstFreeSpot(world).has_value(); }

float FingerStick::FullDeflectionPixels(World& world) {
    if (!_joystick) _joystick = world.GetScene().FindObjectOfType<JoystickSystem>();
    JoystickSystem* joystick = _joystick.Get();
    if (!joystick || !joystick->Props() || !joystick->Props()->background || !joystick->canvasManager)
        return FallbackDeflection;
    const float radius = joystick->Props()->background->Size().x * 0.5f * joystick->canvasManager->ScaleFactor();
    return radius > 1.0f ? radius : FallbackDeflection;
}

void FingerStick::Steer(World& world, InputSystem& input, const Vector3& worldDirection) {
    Vector3 flat(worldDirection.x, 0.0f, worldDirection.z);
    if (glm::length(flat) < MinDirection) {
        Lift(input);
        return;
    }
    flat = glm::normalize(flat);
    // The mover turns the stick by the camera's heading; undo that turn here.
    if (!_camera) _camera = world.GetScene().FindWithTag("MainCamera");
    const GameObject* camera = _camera.Get();
    float heading = camera ? CameraHeading(camera->GetTransform().Forward()) : 0.0f;
    // A held finger keeps the heading its walk started under (the joystick's setting).
    if (const JoystickSystem* joystick = _joystick.Get(); _down && joystick)
        if (const std::optional<float> held = joystick->HeldHeading()) heading = *held;
    const Vector3 stick = glm::inverse(Math::Euler({0.0f, heading, 0.0f})) * flat;
    if (!_down) {
        _anchor = FreeAnchor(world);
        input.PressFinger(FingerIndex, _anchor);
        _down = true;
    }
    const float travel = FullDeflectionPixels(world);
    input.MoveFinger(FingerIndex, _anchor + Vector2(stick.x, stick.z) * travel);
}

void FingerStick::Lift(InputSystem& input) {
    if (!_down) return;
    input.ReleaseFinger(FingerIndex);
    _down = false;
}

void FingerStick::Tap(InputSystem& input, const Vector2& screenPoint) {
    Lift(input);
    input.PressFinger(FingerIndex, screenPoint);
    _tapping = true;
    ++_taps;
}

bool FingerStick::FinishTap(InputSystem& input) {
    if (!_tapping) return false;
    input.ReleaseFinger(FingerIndex);
    _tapping = false;
    return true;
}
