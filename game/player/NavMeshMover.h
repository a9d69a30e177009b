#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/FieldReader.h"
#include "game/core/IGameStateBroker.h"
#include "game/player/PlayerDataSO.h"

class JoystickSystem;
class NavMeshAgent;
class Rigidbody;

// Walks the player character on the navigation mesh from the joystick, once per physics
// step: the stick picks a direction relative to the main camera's heading, the speed is
// always full, and the navigation agent keeps the character on the mesh. Lives on the
// player; the joystick and the state broker come from injection and are not owned.
//
// The main camera is the active object tagged "MainCamera" (there is no camera component
// to ask yet); without one the character steers relative to world +z. The agent should
// have updateRotation off, since the mover turns the character itself.
class NavMeshMover : public Component {
public:
    std::shared_ptr<PlayerDataSO> playerDataSO;
    float MaxXUnit = 1.0f;                // clamp of the horizontal stick, 0..1
    float MaxYUnit = 1.0f;                // clamp of the vertical stick, 0..1
    float sensivity = 1.0f;               // speed multiplier
    NavMeshAgent* navMeshAgent = nullptr; // the agent on the same object when not set
    Rigidbody* rb = nullptr;              // its spin is cancelled every step
    GameObject* moneyTrigger = nullptr;   // active exactly while the player moves
    float my_xUnit = 0.0f;                // last clamped horizontal stick
    float my_yUnit = 0.0f;                // last clamped vertical stick
    float playerSpeed = 0.0f;             // metres per second; walking or riding speed

    static constexpr const char* MainCameraTag = "MainCamera";

    static void Describe(FieldList<NavMeshMover>& f);

    void Inject(IObjectResolver& resolver) override;
    void Construct(JoystickSystem* joystickSystem, IGameStateBroker* gameStateBroker);
    void Init();
    void SetPlayerSpeed(float speed) { playerSpeed = speed; }
    // Walking speed (metres per second): the bought one, else the record's.
    [[nodiscard]] float WalkingSpeed() const;
    // A bought walking speed; takes effect at once unless the player is riding. 0 goes back to the record's.
    void SetWalkingSpeed(float metresPerSecond);
    // One movement step with this stick (each axis -1..1).
    void Move(float speed, float xUnit, float yUnit, float sensivity);
    void OnTargetPositionChanged(const Vector3& enemypos) { _enemyPos = enemypos; }

    void FixedUpdate() override;

    [[nodiscard]] Transform* CamTransform() const; // null without a main camera

private:
    void FindMainCamera();

    JoystickSystem* _joystickSystem = nullptr;
    IGameStateBroker* _gameStateBroker = nullptr; // movement runs only once this is set
    Ref<GameObject> _camera;                      // the object tagged "MainCamera"
    Vector3 _enemyPos{0.0f};                      // kept for designer tools; nothing reads it
    bool _reportedNoCamera = false;
    float _walkingSpeed = 0.0f; // metres per second bought with upgrades; 0: the record's
};
