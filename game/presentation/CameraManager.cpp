/*
 * Each state change reaches OnGameStateChanged, which asks SetCurrentCamera for a camera and
 * passes speed and angle straight to the follow rig. SetCurrentCamera either starts BlendTo or,
 * while canMove is false, parks the request in _pendingCamera. The blend's completion step moves
 * currentCamera on, reopens canMove and feeds the parked request back in, so blends run one after
 * another and never overlap. The nested projector reads currentCamera on every call, so
 * projections follow a travelling camera too.
 */
#include "game/presentation/CameraManager.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"
#include "engine/visual/Camera.h"
#include "game/presentation/CamFollowObject.h"

void CameraManager::Describe(FieldList<CameraManager>& f) {
    f.Field("mainCamera", &CameraManager::mainCamera)
        .Field("waitingCamera", &CameraManager::waitingCamera)
        .Field("runningCamera", &CameraManager::runningCamera)
        .Field("rightRoomCamera", &CameraManager::rightRoomCamera)
        .Field("leftRoomCamera", &CameraManager::leftRoomCamera)
        .Field("focusRoomCamera", &CameraManager::focusRoomCamera)
        .Field("focusTutorialCamera", &CameraManager::focusTutorialCamera)
        .Custom("lerpTime", [](CameraManager& m, const nlohmann::json& j, LoadContext& ctx) {
            FieldReader<float>::Read(j, ctx, m.lerpTime);
            // Negating the >= test also rejects NaN, which a plain "< 0" would let through.
            if (!(m.lerpTime >= 0.0f)) throw DataError("lerpTime must be 0 or more seconds, found " + j.dump());
        });
}

void CameraManager::Construct(CamFollowObject* camFollowObject, IGameStateBroker* gameStateBroker) {
    _camFollowObject = camFollowObject;
    _gameStateBroker = gameStateBroker;
    _gameStateBroker->AddOnGameStateChange(ListenerOf(this, [this](GameState s) { OnGameStateChanged(s); }));
}

void CameraManager::Awake() {
    // The world gets a pointer to a member of this component, so OnDestroy has to withdraw it
    // before that member goes away.
    GetWorld().SetService<IScreenProjector>(&_projector);
    // The frame the scene loads in is drawn before any Start: one camera must be live already.
    if (mainCamera) {
        currentCamera = mainCamera;
        KeepOneCameraLive();
    }
}

void CameraManager::OnDestroy() {
    // Another projector may have been registered since Awake. The service is cleared only while it
    // is still this one, so a successor stays in place.
    if (GetWorld().Service<IScreenProjector>() == &_projector) GetWorld().SetService<IScreenProjector>(nullptr);
}

void CameraManager::Start() {
    if (!mainCamera) Debug::LogError("CameraManager '{}': mainCamera is not set", Name());
    // Awake or an earlier state change may have chosen a camera already; this fills in mainCamera
    // only when neither has.
    if (!currentCamera) currentCamera = mainCamera;
    KeepOneCameraLive();
    // With mainCamera live since Awake and the state still WaitingToStart, this starts a blend
    // from mainCamera to waitingCamera. When both are the same camera, SetCurrentCamera returns
    // without blending.
    SetCurrentCamera(currentGameState == GameState::WaitingToStart ? waitingCamera : mainCamera);
}

void CameraManager::OnGameStateChanged(GameState gameState) {
    currentGameState = gameState;
    switch (gameState) {
    case GameState::WaitingToStart:
        SetCurrentCamera(waitingCamera);
        SetCameraFollowSpeed(WalkingFollowSpeed);
        break;
    case GameState::Running:
        SetCurrentCamera(runningCamera);
        SetCameraFollowSpeed(WalkingFollowSpeed);
        // Only Running and the two wings set the angle. The other states leave the rig as it was:
        // going from RightRoom to FocusRoom keeps the 45 degrees, and the return to Running brings
        // it back to 0.
        SetCameraFollowRotaitonY(0.0f);
        break;
    case GameState::RightRoom:
        SetCurrentCamera(rightRoomCamera);
        SetCameraFollowSpeed(WalkingFollowSpeed);
        SetCameraFollowRotaitonY(WingYaw);
        break;
    case GameState::LeftRoom:
        SetCurrentCamera(leftRoomCamera);
        SetCameraFollowSpeed(WalkingFollowSpeed);
        SetCameraFollowRotaitonY(-WingYaw);
        break;
    case GameState::FocusRoom:
        SetCurrentCamera(focusRoomCamera);
        SetCameraFollowSpeed(FocusRoomFollowSpeed);
        break;
    case GameState::FocusTutorial:
        SetCurrentCamera(focusTutorialCamera);
        SetCameraFollowSpeed(FocusTutorialFollowSpeed);
        break;
    case GameState::FocusUI: // the panel covers the view; the camera stays as it is
        break;
    }
}

void CameraManager::KeepOneCameraLive() {
    for (Camera* camera : {mainCamera, waitingCamera, runningCamera, rightRoomCamera, leftRoomCamera, focusRoomCamera,
                           focusTutorialCamera})
        if (camera && camera != currentCamera) camera->GetGameObject().SetActive(false);
    if (currentCamera) currentCamera->GetGameObject().SetActive(true);
}

// A null target is ignored, so a state whose camera is not set keeps the camera in use, although
// its follow speed and angle still apply. During a blend the request is only stored, and a later
// one overwrites it: if RightRoom and then Running arrive in mid-blend, only runningCamera is
// taken up.
void CameraManager::SetCurrentCamera(Camera* targetCamera) {
    if (!targetCamera) return;
    if (!canMove) {
        // A blend is running: its end takes up the last camera asked for.
        _pendingCamera = targetCamera;
        return;
    }
    _pendingCamera = nullptr;
    if (targetCamera == currentCamera) return;
    if (!currentCamera) {
        // Nothing to blend from: show the state's camera straight away.
        currentCamera = targetCamera;
        KeepOneCameraLive();
        return;
    }
    BlendTo(targetCamera);
}

// Needs a non-null currentCamera that differs from the target; SetCurrentCamera checks both. The
// target's pose and field of view are read once here, so the blend heads for where the target
// stood at its start. Poses are local, so the old camera lands exactly on the target only when
// both parents share the same frame.
void CameraManager::BlendTo(Camera* targetCamera) {
    canMove = false;
    Camera* oldCamera = currentCamera;
    Transform& oldTransform = oldCamera->GetTransform();
    // Copied before the tweens start, because they overwrite these values on the old camera
    // itself.
    const Vector3 oldPosition = oldTransform.LocalPosition();
    const Quaternion oldRotation = oldTransform.LocalRotation();
    const float oldFieldOfView = oldCamera->fieldOfView;
    const Transform& targetTransform = targetCamera->GetTransform();

    // The old camera travels onto the new one's pose, then the two swap, so the old one
    // is back at its own pose for a later blend.
    Sequence blend = Sequence::Create(*this);
    // Move, turn and field of view are joined to run side by side over the same lerpTime. The
    // target camera stays inactive throughout, since the old one does the travelling.
    blend.Append(Tween::LocalMove(oldTransform, targetTransform.LocalPosition(), lerpTime))
        .Join(Tween::LocalRotate(oldTransform, targetTransform.LocalRotation(), lerpTime))
        .Join(Tween::Value(*this, oldFieldOfView, targetCamera->fieldOfView, lerpTime,
                           [oldCamera](float fov) { oldCamera->fieldOfView = fov; }));
    blend.OnComplete([this, oldCamera, targetCamera, oldPosition, oldRotation, oldFieldOfView] {
        Transform& t = oldCamera->GetTransform();
        t.SetLocalPosition(oldPosition);
        t.SetLocalRotation(oldRotation);
        oldCamera->fieldOfView = oldFieldOfView;
        // The new camera goes live in the same step the old one goes out, so no frame draws two or none.
        targetCamera->GetGameObject().SetActive(true);
        oldCamera->GetGameObject().SetActive(false);
        currentCamera = targetCamera;
        // currentCamera and canMove must both be up to date before the next request goes in. With
        // canMove still false, SetCurrentCamera would only park the request again and no blend
        // would follow.
        canMove = true;
        // The slot is emptied as it is read. A parked request for the camera that has just arrived
        // ends there, as it now equals currentCamera.
        if (Camera* next = std::exchange(_pendingCamera, nullptr)) SetCurrentCamera(next);
    });
}

void CameraManager::SetCameraFollowRotaitonY(float value) {
    if (_camFollowObject) _camFollowObject->SetRotationY(value);
}

void CameraManager::SetCameraFollowSpeed(float speed) {
    if (_camFollowObject) _camFollowObject->SetSmoothSpeed(speed);
}

Vector2 CameraManager::Projector::WorldToScreen(const Vector3& worldPosition) const {
    World& world = _owner.GetWorld();
    const UiSystem* ui = world.GetSystem<UiSystem>();
    // Without a UI system the default size stands in, so callers still get a usable pixel
    // position.
    const Vector2 screen = ui ? ui->ScreenSize() : UiSystem::DefaultScreenSize();
    const Camera* camera = _owner.currentCamera;
    if (!camera) return screen * 0.5f; // no camera yet: the icon still flies, from the centre
    return Vector2(camera->WorldToScreenPoint(worldPosition, screen));
}
