/*
 * Turns finger events into the two-axis input, with at most one finger in control. A touch off the
 * UI and on the permitted side takes control, or waits in _waitingFingers if another finger has
 * it; updates then measure the travel from JoyPosition and pass it to ReadJoystick. Lifting the
 * controlling finger or disabling the component ends the hold through ResetFinger. The broker's
 * game state is mirrored here, and focus states hide the graphic and keep updates from changing
 * the input.
 */
#include "game/player/JoystickSystem.h"

#include "engine/core/GameTime.h"
#include "engine/core/World.h"
#include "engine/di/IObjectResolver.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameSettings.h"
#include "game/player/JoystickMath.h"

namespace {
// Of the background's radius: a small dead zone keeps a resting thumb from creeping.
constexpr float kDeadZone = 0.12f;
} // namespace

void JoystickSystem::Inject(IObjectResolver& resolver) { resolver.Invoke(this, &JoystickSystem::Construct); }

void JoystickSystem::Construct(IGameStateBroker* gameStateBroker, IGameEventStateBroker* gameEventStateBroker) {
    _gameStateBroker = gameStateBroker;
    _gameEventStateBroker = gameEventStateBroker;
    _gameStateBroker->AddOnGameStateChange(ListenerOf(this, [this](GameState state) { OnGameState(state); }));
}

void JoystickSystem::Start() { MakeGraphic(); }

void JoystickSystem::OnEnable() { SubscribeFingers(); }

void JoystickSystem::OnDisable() {
    // Once unsubscribed, no lift arrives from the input system, so the hold is dropped here too.
    // Otherwise myFinger would keep its old id, and new touches would only wait beside it.
    UnsubscribeFingers();
    ResetFinger();
}

bool JoystickSystem::IsFocus(GameState state) {
    return state == GameState::FocusRoom || state == GameState::FocusTutorial || state == GameState::FocusUI;
}

void JoystickSystem::OnGameState(GameState gameState) {
    currentGameState = gameState;
    // A state that arrives before Start finds no graphic; it is only mirrored, and MakeGraphic
    // applies it later.
    if (GameObject* graphic = _joystickObject.Get()) graphic->SetActive(!IsFocus(gameState));
}

void JoystickSystem::StartCheck() {
    // Once the broker reports another state, OnGameState changes currentGameState and later
    // touches stop here.
    if (currentGameState != GameState::WaitingToStart || !_gameStateBroker) return;
    _gameStateBroker->SetGameRunning();
    if (_gameEventStateBroker) _gameEventStateBroker->SetGameEventState(GameEventState::StartGame);
}

void JoystickSystem::OnFingerDown(long fingerId, const Vector2& screenPosition, bool isOverGui) {
    // Any first touch starts the game, on a button or beside a finger already steering.
    StartCheck();
    if (isOverGui || !OnStickSide(screenPosition)) return;
    if (myFinger) {
        _waitingFingers[fingerId] = screenPosition;
        return;
    }
    TakeControl(fingerId, screenPosition);
}

void JoystickSystem::TakeControl(long fingerId, const Vector2& touchDown) {
    myFinger = fingerId;
    IsControlling = true;
    JoyPosition = touchDown;
    ShowBackgroundAt(touchDown);
    SetHandlePosition(Vector2(0.0f));
    input = Vector2(0.0f);
    _controlStill = touchDown;
    _controlMovedAt = Time().realTime;
    _heldHeading.reset(); // a new finger is a new push of the stick
}

bool JoystickSystem::TakeOverFromRestingFinger(long fingerId, const Vector2& screenPosition) {
    // Only a finger noted at touch-down can take over. One that went down at x 100 and is now at
    // 110 has moved 10 pixels, enough if the controlling finger has been still for half a second;
    // its input is then measured from 100, so it steers at once.
    const auto waiting = _waitingFingers.find(fingerId);
    if (waiting == _waitingFingers.end() || glm::distance(screenPosition, waiting->second) < StillPixels ||
        Time().realTime - _controlMovedAt < RestingSeconds)
        return false;
    const Vector2 touchDown = waiting->second;
    _waitingFingers.erase(waiting); // the resting finger is ignored from now on, as any second finger
    TakeControl(fingerId, touchDown);
    return true;
}

void JoystickSystem::OnFingerUpdate(long fingerId, const Vector2& screenPosition) {
    if (IsFocus(currentGameState) || !myFinger) return;
    if (*myFinger == fingerId) {
        // Measured from the last noted position, not the last update, so slow movement adds up: at
        // 1 pixel per update, the fourth counts as a move.
        if (glm::distance(screenPosition, _controlStill) >= StillPixels) {
            _controlStill = screenPosition;
            _controlMovedAt = Time().realTime;
        }
    } else if (!TakeOverFromRestingFinger(fingerId, screenPosition)) {
        return;
    }
    const JoystickReading reading = ReadJoystick(screenPosition - JoyPosition, CanvasScaleFactor(), BackgroundWidth(),
                                                 HandleLimit, JoystickDirection);
    const GameSettings* settings = GetWorld().Service<GameSettings>();
    // Inside the dead zone the handle still follows the finger, but the input is zero. Beyond it
    // the input is not rescaled: with a radius of 100 canvas units, a travel of 11 gives 0 and a
    // travel of 13 gives 0.13.
    if (settings && settings->deadZone && reading.normalizedInput < kDeadZone) {
        input = Vector2(0.0f);
        SetHandlePosition(reading.handlePosition);
        normalizedInput = 0.0f;
        SetMoving(false);
        return;
    }
    input = reading.input;
    SetHandlePosition(reading.handlePosition);
    normalizedInput = reading.normalizedInput;
    SetMoving(normalizedInput > 0.0f);
}

bool JoystickSystem::OnStickSide(const Vector2& screenPosition) const {
    const GameSettings* settings = GetWorld().Service<GameSettings>();
    if (!settings || settings->stickSide == JoystickSide::Anywhere) return true;
    const auto* ui = GetWorld().GetSystem<UiSystem>();
    // The middle pixel belongs to the right half: on a screen 1080 wide, x 539 is left and x 540
    // is right.
    const float middle = (ui ? ui->ScreenSize() : UiSystem::DefaultScreenSize()).x * 0.5f;
    return settings->stickSide == JoystickSide::Left ? screenPosition.x < middle : screenPosition.x >= middle;
}

void JoystickSystem::OnFingerUp(long fingerId) {
    _waitingFingers.erase(fingerId);
    if (!myFinger || *myFinger != fingerId) return;
    ResetFinger();
    normalizedInput = 0.0f;
    SetMoving(false);
}

float JoystickSystem::SteeringHeading(float cameraHeading) {
    if (!keepHeadingWhileHeld || !myFinger) {
        _heldHeading.reset();
        return cameraHeading;
    }
    // The first call of a hold fixes the heading: if it passes 90 and the camera then turns to
    // 120, this keeps returning 90 until the finger changes or lifts.
    if (!_heldHeading) _heldHeading = cameraHeading;
    return *_heldHeading;
}

void JoystickSystem::ResetFinger() {
    myFinger.reset();
    _heldHeading.reset();
    // Waiting fingers are forgotten as well, so one that is still down must lift and touch again
    // before it can steer.
    _waitingFingers.clear();
    IsControlling = false;
    input = Vector2(0.0f);
    SetHandlePosition(Vector2(0.0f));
    HideBackground();
}
