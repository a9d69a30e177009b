#include "game/presentation/TutorialManager.h"

#include <memory>

#include "game/presentation/CamFollowObject.h"

void TutorialManager::Construct(CamFollowObject* camFollowObject, IGameStateBroker* gameStateBroker) {
    _camFollowObject = camFollowObject;
    _gameStateBroker = gameStateBroker;
    _gameStateBroker->AddOnGameStateChange(ListenerOf(this, [this](GameState s) { OnGameStateChanged(s); }));
}

void TutorialManager::Start() { _waitTutorialFirstTime = FirstWaitSeconds; }

void TutorialManager::FocusCameraToTutorial(Transform* target, float waitTime, bool waitRunningState) {
    StartRoutine(WaitForRunningState(target, waitTime, waitRunningState));
}

Routine TutorialManager::WaitForRunningState(Transform* target, float waitTime, bool waitRunningState) {
    // Shared with the rig's callback, which may outlive this run if the manager is switched off.
    auto reached = std::make_shared<bool>(false);
    const Ref<GameObject> targetObject = target ? &target->GetGameObject() : nullptr; // the point may go meanwhile
    if (waitRunningState)
        while (_currentGameState != GameState::Running) co_await NextFrame{};
    co_await WaitSeconds{_waitTutorialFirstTime};

    _gameStateBroker->SetGameFocusTutorial();
    GameObject* stillThere = targetObject.Get();
    _camFollowObject->SetTargetTransform(stillThere ? &stillThere->GetTransform() : nullptr,
                                         [reached] { *reached = true; });
    while (!*reached) co_await NextFrame{};

    co_await WaitSeconds{waitTime};
    _gameStateBroker->SetGameRunning();
    _camFollowObject->SetPlayerTransform();
}
