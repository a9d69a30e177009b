#pragma once
#include "engine/core/Component.h"
#include "engine/data/FieldReader.h"
#include "engine/di/IObjectResolver.h"
#include "engine/tween/Sequence.h"
#include "engine/visual/Camera.h"
#include "game/core/IGameStateBroker.h"
#include "game/economy/IScreenProjector.h"
#include "game/presentation/CamFollowObject.h"

// Picks the camera, follow speed and rig angle of every game state. A change blends the
// camera in use onto the new state's camera over lerpTime, then swaps the two. A change
// that arrives during a blend sets speed and angle at once and its camera when the blend
// ends: the last state asked for wins. Exactly one of its cameras is live (active) at any
// time, the one in use, so the renderer's Camera::Main and every projection see the same
// one. Also the world's screen projector, through that camera. Needs to lie below an
// Injector. Owned by its GameObject; the cameras and the rig belong to the scene.
class CameraManager : public Component {
public:
    Camera* mainCamera = nullptr;          // in use when the scene starts
    Camera* waitingCamera = nullptr;       // WaitingToStart
    Camera* runningCamera = nullptr;       // Running
    Camera* rightRoomCamera = nullptr;     // RightRoom
    Camera* leftRoomCamera = nullptr;      // LeftRoom
    Camera* focusRoomCamera = nullptr;     // FocusRoom
    Camera* focusTutorialCamera = nullptr; // FocusTutorial
    float lerpTime = 0.25f;                // seconds of a camera blend, >= 0

    GameState currentGameState = GameState::WaitingToStart; // last state received
    Camera* currentCamera = nullptr;                        // the camera in use
    bool canMove = true;                                    // false while a blend runs

    // The camera drawn now: the one in use, which during a blend is the one travelling.
    [[nodiscard]] Camera* LiveCamera() const { return currentCamera; }

    static void Describe(FieldList<CameraManager>& f);

    void Inject(IObjectResolver& resolver) override { resolver.Invoke(this, &CameraManager::Construct); }
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Follow speeds the states give the rig (per second; see CamFollowObject::smoothSpeed).
    static constexpr float WalkingFollowSpeed = 7.5f;
    static constexpr float FocusRoomFollowSpeed = 5.0f;
    static constexpr float FocusTutorialFollowSpeed = 2.0f;
    static constexpr float WingYaw = 45.0f; // degrees the rig turns for the right wing (negative for the left)

private:
    // Projects through the camera in use; the world hands it to the flying icons.
    class Projector : public IScreenProjector {
    public:
        explicit Projector(const CameraManager& owner) : _owner(owner) {}
        [[nodiscard]] Vector2 WorldToScreen(const Vector3& worldPosition) const override;

    private:
        const CameraManager& _owner;
    };

    void Construct(CamFollowObject* camFollowObject, IGameStateBroker* gameStateBroker);
    void OnGameStateChanged(GameState gameState);
    void SetCurrentCamera(Camera* targetCamera);
    void BlendTo(Camera* targetCamera);
    // Switches every state camera off but the one in use.
    void KeepOneCameraLive();
    void SetCameraFollowRotaitonY(float value);
    void SetCameraFollowSpeed(float speed);

    CamFollowObject* _camFollowObject = nullptr;
    IGameStateBroker* _gameStateBroker = nullptr;
    Projector _projector{*this};
    Camera* _pendingCamera = nullptr; // asked for during a blend; taken up when it ends
};
