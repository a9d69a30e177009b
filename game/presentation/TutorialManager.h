#pragma once
#include "engine/core/Component.h"
#include "engine/di/IObjectResolver.h"
#include "game/core/IGameStateBroker.h"
#include "game/presentation/CamFollowObject.h"

// Flies the camera to a tutorial target, rests there, and hands the camera back to the
// player. Tutorial points sit below it in the scene. Each run goes on by itself; nothing
// cancels one, and runs started together proceed side by side. Needs to lie below an
// Injector. Owned by its GameObject.
class TutorialManager : public Component {
public:
    void Inject(IObjectResolver& resolver) override { resolver.Invoke(this, &TutorialManager::Construct); }
    void Start() override;

    // Starts a focus run on this manager and returns at once. waitRunningState: first
    // wait until the game is Running (the player may be in a room wing or a panel).
    // waitTime: seconds the camera rests on the target once it is there.
    void FocusCameraToTutorial(Transform* target, float waitTime, bool waitRunningState);

    static constexpr float FirstWaitSeconds = 0.25f; // pause before the flight, so the player sees where it starts

private:
    void Construct(CamFollowObject* camFollowObject, IGameStateBroker* gameStateBroker);
    void OnGameStateChanged(GameState gameState) { _currentGameState = gameState; }
    Routine WaitForRunningState(Transform* target, float waitTime, bool waitRunningState);

    CamFollowObject* _camFollowObject = nullptr;
    IGameStateBroker* _gameStateBroker = nullptr;
    GameState _currentGameState = GameState::WaitingToStart; // last state received
    float _waitTutorialFirstTime = FirstWaitSeconds;         // seconds; set at Start, shared by every run
};
