// The joystick's graphic on the canvas and its subscription to the engine's fingers.
#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/DataLoader.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "game/player/FingerSubscription.h"
#include "game/player/JoystickProps.h"
#include "game/player/JoystickSystem.h"

JoystickSystem::JoystickSystem() = default;
JoystickSystem::~JoystickSystem() = default;

void JoystickSystem::Describe(FieldList<JoystickSystem>& f) {
    f.Field("JoystickDirection", &JoystickSystem::JoystickDirection)
        .Field("joystickTemplate", &JoystickSystem::joystickTemplate)
        .Field("HandleLimit", &JoystickSystem::HandleLimit)
        .Field("canvasManager", &JoystickSystem::canvasManager)
        .Field("playerAnimator", &JoystickSystem::playerAnimator)
        .Field("keepHeadingWhileHeld", &JoystickSystem::keepHeadingWhileHeld);
}

RectTransform* JoystickSystem::Background() const { return _background.Get(); }
RectTransform* JoystickSystem::Handle() const { return _handle.Get(); }

// Start calls this once. If it stops early, the Refs stay empty and the methods below skip their
// drawing, while the finger handlers go on computing input.
void JoystickSystem::MakeGraphic() {
    if (!joystickTemplate || !canvasManager) {
        Debug::LogError("JoystickSystem on '{}': needs joystickTemplate and canvasManager; no joystick graphic",
                        Name());
        return;
    }
    Transform& canvas = canvasManager->GetTransform();
    GameObject* graphic = joystickTemplate->Instantiate(GetScene(), &canvas);
    if (!graphic) return;
    _joystickObject = graphic;
    // The canvas's first child is the full-screen panel the touch positions are measured in.
    Transform* panel = canvas.GetChild(0);
    // On a canvas that had no children, the new graphic is itself the first child and cannot
    // become its own parent, so it stays directly under the canvas.
    if (panel != &graphic->GetTransform()) graphic->GetTransform().SetParent(panel);
    JoystickProps* props = graphic->GetComponent<JoystickProps>();
    _joystickProps = props;
    if (props) {
        _background = props->background;
        _handle = props->handle;
    }
    if (!Background() || !Handle())
        Debug::LogError(
            "JoystickSystem on '{}': the joystick template '{}' needs a JoystickProps with background and handle",
            Name(), joystickTemplate->Path());
    // Leaves the background inactive at scale zero, the state from which the first touch grows it.
    HideBackground();
    // Applies a focus state that the broker may have reported before the graphic existed.
    graphic->SetActive(!IsFocus(currentGameState));
}

void JoystickSystem::ShowBackgroundAt(const Vector2& screenPosition) {
    RectTransform* background = Background();
    if (!background) return;
    Transform& t = background->GetTransform();
    background->GetGameObject().SetActive(true);
    // Grows from the current scale: from zero after HideBackground, or from wherever it stands
    // when a waiting finger takes over and the background is already showing.
    Tween::Scale(t, 1.0f, ShowSeconds);
    const Vector2 screen = canvasManager->ScreenSize();
    const float s = CanvasScaleFactor();
    // Touches count pixels from the bottom left, while this position counts canvas units from the
    // screen's centre. On a 1080 by 1920 screen with scale factor 2, a touch at (800, 960) lands
    // at (130, 0).
    t.SetLocalPosition({(screenPosition.x - screen.x * 0.5f) / s, (screenPosition.y - screen.y * 0.5f) / s, 0.0f});
}

void JoystickSystem::HideBackground() {
    RectTransform* background = Background();
    if (!background) return;
    Transform& t = background->GetTransform();
    // A scale-in still running would otherwise grow the hidden background back to full size.
    Tween::KillTweensOf(t);
    background->GetGameObject().SetActive(false);
    t.SetLocalScale(Vector3(0.0f));
}

void JoystickSystem::SetHandlePosition(const Vector2& canvasPosition) {
    if (RectTransform* handle = Handle()) handle->SetAnchoredPosition(canvasPosition);
}

float JoystickSystem::BackgroundWidth() const {
    const RectTransform* background = Background();
    // With no background the width is 0, so ReadJoystick sees a radius of 0 and any travel above
    // its minimum gives full deflection: a travel of (3, 4) reads as (0.6, 0.8).
    return background ? background->Size().x : 0.0f;
}

// Without a canvas, the factor of 1 leaves the travel in screen pixels.
float JoystickSystem::CanvasScaleFactor() const { return canvasManager ? canvasManager->ScaleFactor() : 1.0f; }

void JoystickSystem::SubscribeFingers() {
    // The handlers capture a Ref instead of a raw this and test it at each call, so an event that
    // finds the component gone does nothing.
    auto owner = Ref<JoystickSystem>(this);
    _fingers = FingerSubscription::Subscribe(
        GetWorld(), "JoystickSystem on '" + Name() + "'",
        [owner](const Finger& f) {
            if (owner) owner->OnFingerDown(f.id, f.screenPosition, f.isOverGui);
        },
        [owner](const Finger& f) {
            if (owner) owner->OnFingerUpdate(f.id, f.screenPosition);
        },
        [owner](const Finger& f) {
            if (owner) owner->OnFingerUp(f.id);
        });
}

// Destroying the subscription removes all three handlers. If Subscribe returned null, there is
// nothing to release and the reset has no effect.
void JoystickSystem::UnsubscribeFingers() { _fingers.reset(); }

void JoystickSystem::SetMoving(bool moving) {
    if (playerAnimator) playerAnimator->SetBool(Moving, moving);
}
