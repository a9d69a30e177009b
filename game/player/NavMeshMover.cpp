/*
 * Turns joystick input into agent velocity and character facing. Injection runs Construct and then
 * Init, which sets the starting speed, agent, camera and yaw. After that each FixedUpdate passes
 * playerSpeed and the stick to Move, which clamps the stick, turns it by the camera heading and
 * drives the agent. The bicycle writes playerSpeed directly, so that field holds the speed in
 * force while WalkingSpeed() gives the one to return to.
 */
#include "game/player/NavMeshMover.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/GameTime.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/di/IObjectResolver.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/JoystickSystem.h"
#include "game/player/PlayerSteering.h"

namespace {
constexpr float TurnRate = 5.0f;   // share of the way to the walking direction turned per second of physics
constexpr float StartYaw = 180.0f; // degrees; the character faces the camera when the scene opens
constexpr float MinFacing = 1e-6f; // a facing vector shorter than this has no direction
} // namespace

void NavMeshMover::Describe(FieldList<NavMeshMover>& f) {
    f.Field("playerDataSO", &NavMeshMover::playerDataSO)
        .Field("MaxXUnit", &NavMeshMover::MaxXUnit)
        .Field("MaxYUnit", &NavMeshMover::MaxYUnit)
        .Field("sensivity", &NavMeshMover::sensivity)
        .Field("navMeshAgent", &NavMeshMover::navMeshAgent)
        .Field("rb", &NavMeshMover::rb)
        .Field("moneyTrigger", &NavMeshMover::moneyTrigger);
}

void NavMeshMover::Inject(IObjectResolver& resolver) { resolver.Invoke(this, &NavMeshMover::Construct); }

void NavMeshMover::Construct(JoystickSystem* joystickSystem, IGameStateBroker* gameStateBroker) {
    _joystickSystem = joystickSystem;
    _gameStateBroker = gameStateBroker;
    Init();
}

void NavMeshMover::Init() {
    if (playerDataSO)
        playerSpeed = WalkingSpeed();
    else
        Debug::LogError("NavMeshMover on '{}': playerDataSO is not set, the player cannot walk", Name());
    if (!navMeshAgent) navMeshAgent = GetComponent<NavMeshAgent>();
    if (!navMeshAgent) Debug::LogError("NavMeshMover on '{}': no NavMeshAgent on the object", Name());
    FindMainCamera();
    GetTransform().SetEulerAngles({0.0f, StartYaw, 0.0f});
    if (_gameStateBroker) _gameStateBroker->AddOnGameStateChange(ListenerOf(this, [](GameState) {}));
}

float NavMeshMover::WalkingSpeed() const {
    if (_walkingSpeed > 0.0f) return _walkingSpeed;
    return playerDataSO ? playerDataSO->movementSpeed : 0.0f;
}

// The comparison must come before _walkingSpeed changes, or a walking player would no longer match
// and would keep the old speed. With a record speed of 3 and a bought 4, a walker goes from 3 to
// 4; a rider at 6 stays at 6 and gets 4 when the ride ends, through WalkingSpeed().
void NavMeshMover::SetWalkingSpeed(float metresPerSecond) {
    // Walking now is told apart from riding by the speed itself: the bicycle sets its own.
    const bool walking = playerSpeed == WalkingSpeed();
    _walkingSpeed = std::max(0.0f, metresPerSecond);
    if (walking) playerSpeed = WalkingSpeed();
}

void NavMeshMover::FindMainCamera() {
    _camera = GetScene().FindWithTag(MainCameraTag);
    // Move searches again on each step without a camera, so the flag keeps the warning to one per
    // mover.
    if (!_camera && !_reportedNoCamera) {
        _reportedNoCamera = true;
        Debug::LogWarning("NavMeshMover on '{}': no active object tagged \"{}\"; steering relative to world forward",
                          Name(), MainCameraTag);
    }
}

Transform* NavMeshMover::CamTransform() const {
    GameObject* camera = _camera.Get();
    return camera ? &camera->GetTransform() : nullptr;
}

void NavMeshMover::FixedUpdate() {
    if (!_gameStateBroker || !_joystickSystem) return;
    Move(playerSpeed, _joystickSystem->input.x, _joystickSystem->input.y, sensivity);
}

void NavMeshMover::Move(float speed, float xUnit, float yUnit, float sensivityFactor) {
    const SteeringStick stick = ClampStick(xUnit, yUnit, MaxXUnit, MaxYUnit);
    my_xUnit = stick.x;
    my_yUnit = stick.z;

    // The camera may be made or switched on after the player; look again while there is none.
    if (!_camera) FindMainCamera();
    const Transform* cam = CamTransform();
    const float cameraHeading = cam ? CameraHeading(cam->Forward()) : 0.0f;
    const float heading = _joystickSystem ? _joystickSystem->SteeringHeading(cameraHeading) : cameraHeading;
    const Vector3 velocity = SteeringVelocity(stick, speed, sensivityFactor, heading);

    // Set for a centred stick too: the zero velocity is what stops the agent.
    if (navMeshAgent) navMeshAgent->SetVelocity(velocity);

    if (stick.magnitude != 0.0f) {
        const float t = std::clamp(Time().fixedDeltaTime * TurnRate, 0.0f, 1.0f);
        // Forward has length 1 but velocity has the length of the speed, so a faster player turns
        // in fewer steps. With a 0.02 s step t is 0.1, and at speed 4 the blend is 0.9 of forward
        // plus 0.4 of the walking direction.
        const Vector3 facing = glm::mix(GetTransform().Forward(), velocity, t);
        // The two parts can cancel: at t 0.1, walking straight backwards at speed 9 gives 0.9 -
        // 0.9 = 0. The old rotation is then kept for that step.
        if (glm::length(facing) > MinFacing) GetTransform().SetRotation(Math::LookRotation(facing));
    }

    if (rb) rb->SetAngularVelocity(Vector3(0.0f));
    if (moneyTrigger) moneyTrigger->SetActive(stick.magnitude > 0.0f);
}
