#pragma once
#include <map>
#include <memory>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/core/IGameEventStateBroker.h"
#include "game/core/IGameStateBroker.h"
#include "game/player/JoyStickDirection.h"
#include "game/player/JoystickProps.h"

class Animator;
class Canvas;
class FingerSubscription;
class Template;
template <class S> class FieldList;

// The floating on-screen joystick: a finger that touches down outside UI controls
// shows the background under it, the handle follows within the background, and the
// two-axis `input` drives the player. The first touch of the game also starts it
// (Running, then StartGame). Fingers come from the engine's input while enabled; tests
// and the bot may call the finger handlers directly. The player's settings (a world
// service, GameSettings) can keep the stick to one half of the screen and add a dead zone. Owns nothing: the graphic is a
// scene object made from joystickTemplate under the canvas, the brokers are injected.
class JoystickSystem : public Component {
public:
    JoystickSystem();
    ~JoystickSystem() override;
    GameState currentGameState = GameState::WaitingToStart; // mirrored from the broker
    bool IsControlling = false;                             // a finger controls the joystick
    JoyStickDirection JoystickDirection = JoyStickDirection::Both;
    std::shared_ptr<Template> joystickTemplate; // the graphic, carrying JoystickProps
    float HandleLimit = 1.0f;                   // handle travel in background radii, 0..2
    Vector2 input{0.0f};                        // x right, y up on the screen; length at most 1
    Canvas* canvasManager = nullptr;            // the screen canvas holding the joystick
    Vector2 JoyPosition{0.0f};                  // screen pixels where the controlling finger touched down
    Animator* playerAnimator = nullptr;
    std::optional<long> myFinger; // id of the controlling finger
    float normalizedInput = 0.0f; // length of input, 0..1; 0 when not controlling
    // While a finger is held, steer by the camera heading it started under: a held walk
    // into a wing, where the camera turns, goes on straight instead of curving. A setting.
    bool keepHeadingWhileHeld = true;

    static constexpr const char* Moving = "Moving"; // bool parameter of the player's animator
    static constexpr float ShowSeconds = 0.15f;     // background's scale-in on touch-down
    // A resting finger (a palm or an edge touch) must not lock the stick: a new finger that
    // moves takes over from a controlling finger that has not moved for RestingSeconds.
    static constexpr double RestingSeconds = 0.5;
    static constexpr float StillPixels = 4.0f; // closer than this to where it was, a finger has not moved

    static void Describe(FieldList<JoystickSystem>& f);

    void Inject(IObjectResolver& resolver) override;
    void Construct(IGameStateBroker* gameStateBroker, IGameEventStateBroker* gameEventStateBroker);

    [[nodiscard]] float Horizontal() const { return input.x; }
    [[nodiscard]] float Vertical() const { return input.y; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    // Finger notifications (the engine's input calls them while enabled): finger id as the
    // input system gives it, screen pixels with the origin at the bottom left.
    void OnFingerDown(long fingerId, const Vector2& screenPosition, bool isOverGui);
    void OnFingerUpdate(long fingerId, const Vector2& screenPosition);
    void OnFingerUp(long fingerId);

    // The heading (degrees about the vertical) to turn the stick by: the camera's, except
    // while a finger is held with keepHeadingWhileHeld, when it is the one of the hold's
    // first step. The mover calls it every physics step.
    [[nodiscard]] float SteeringHeading(float cameraHeading);
    // The heading this hold keeps, if one is kept (for a steering finger that undoes it).
    [[nodiscard]] std::optional<float> HeldHeading() const { return _heldHeading; }

    [[nodiscard]] GameObject* JoystickObject() const { return _joystickObject.Get(); }
    [[nodiscard]] JoystickProps* Props() const { return _joystickProps.Get(); }

private:
    std::optional<float> _heldHeading; // degrees; kept from the hold's first step to the lift
    void OnGameState(GameState gameState);
    void StartCheck();
    void ResetFinger();
    // Whether a touch there may steer, by the player's stick-side setting (none: anywhere).
    [[nodiscard]] bool OnStickSide(const Vector2& screenPosition) const;
    void TakeControl(long fingerId, const Vector2& touchDown);
    // True when fingerId, waiting beside the controlling finger, took the stick over.
    bool TakeOverFromRestingFinger(long fingerId, const Vector2& screenPosition);
    [[nodiscard]] static bool IsFocus(GameState state);

    // The graphic and the engine's input; see JoystickView.cpp.
    [[nodiscard]] RectTransform* Background() const;
    [[nodiscard]] RectTransform* Handle() const;
    void MakeGraphic();
    void ShowBackgroundAt(const Vector2& screenPosition);
    void HideBackground();
    void SetHandlePosition(const Vector2& canvasPosition);
    [[nodiscard]] float BackgroundWidth() const; // canvas units
    [[nodiscard]] float CanvasScaleFactor() const;
    void SubscribeFingers();
    void UnsubscribeFingers();
    void SetMoving(bool moving);

    IGameStateBroker* _gameStateBroker = nullptr;
    IGameEventStateBroker* _gameEventStateBroker = nullptr;
    // Made in Start and owned by the scene, which may free it first when it unloads.
    Ref<GameObject> _joystickObject;
    Ref<JoystickProps> _joystickProps;
    Ref<RectTransform> _background;
    Ref<RectTransform> _handle;
    std::unique_ptr<FingerSubscription> _fingers; // while enabled
    std::map<long, Vector2> _waitingFingers;      // other fingers down off the UI: where they touched down
    Vector2 _controlStill{0.0f};                  // where the controlling finger last moved to
    double _controlMovedAt = 0.0;                 // real time of that move
};
