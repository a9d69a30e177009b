#pragma once
#include "engine/core/Component.h"
#include "engine/di/IObjectResolver.h"
#include "game/core/IGameStateBroker.h"
#include "game/presentation/CamFollowObject.h"

// Flies the camera to a tutorial target, rests there, and hands the camera back to the
// player. Tutorial points sit below it in the scene. Each run goes on by itself and
// nothing cancels one, but flights take turns: a run whose flight is due while another
// flies waits for it, so two runs never pull the rig two ways; a run waiting when the
// one before ends takes the camera over where it is, without going back to the player.
// Also shows a newly opened area the same way, skippable by a touch. Needs to lie below
// an Injector. Owned by its GameObject.
class TutorialManager : public Component {
public:
    void Inject(IObjectResolver& resolver) override { resolver.Invoke(this, &TutorialManager::Construct); }
    void Start() override;

    // Starts a focus run on this manager and returns at once. waitRunningState: first
    // wait until the game is Running (the player may be in a room wing or a panel).
    // waitTime: seconds the camera rests on the target once it is there.
    void FocusCameraToTutorial(Transform* target, float waitTime, bool waitRunningState);

    // Flies to a newly opened area and rests there; a new touch ends the look at once.
    // lookOffset (rig axes) backs the camera off for the look, so the whole area shows.
    void ShowArea(Transform* target, float waitTime, const Vector3& lookOffset = Vector3(0.0f));

    [[nodiscard]] int FlightsFlown() const { return _flightsFlown; } // tutorial flights since the scene loaded
    [[nodiscard]] int AreaLooks() const { return _areaLooks; }       // new areas shown since the scene loaded
    [[nodiscard]] bool IsFlying() const { return _flying; }

    static constexpr float FirstWaitSeconds = 0.25f; // pause before the flight, so the player sees where it starts

private:
    void Construct(CamFollowObject* camFollowObject, IGameStateBroker* gameStateBroker);
    void OnGameStateChanged(GameState gameState) { _currentGameState = gameState; }
    Routine WaitForRunningState(Transform* target, float waitTime, bool waitRunningState, bool skippable = false,
                                Vector3 lookOffset = Vector3(0.0f));
    // True in the frame a finger first touches the screen since the last call.
    [[nodiscard]] bool NewTouch();

    CamFollowObject* _camFollowObject = nullptr;
    IGameStateBroker* _gameStateBroker = nullptr;
    GameState _currentGameState = GameState::WaitingToStart; // last state received
    float _waitTutorialFirstTime = FirstWaitSeconds;         // seconds; set at Start, shared by every run
    bool _flying = false;                                    // a run holds the camera, from its pause to the hand-back
    int _flightsFlown = 0;
    int _areaLooks = 0;
    bool _fingerWasDown = false; // for NewTouch
    int _waitingForCamera = 0;   // runs queued behind the one flying
    bool _cameraHandedOver = false; // the run before left the camera away from the player for the next one
};
