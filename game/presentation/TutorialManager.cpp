#include "game/presentation/TutorialManager.h"

#include <memory>

#include "engine/core/GameTime.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"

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

void TutorialManager::ShowArea(Transform* target, float waitTime, const Vector3& lookOffset) {
    StartRoutine(WaitForRunningState(target, waitTime, true, true, lookOffset));
}

bool TutorialManager::NewTouch() {
    const InputSystem* input = GetWorld().GetSystem<InputSystem>();
    const bool down = input && input->FingerCount() > 0;
    const bool fresh = down && !_fingerWasDown;
    _fingerWasDown = down;
    return fresh;
}

Routine TutorialManager::WaitForRunningState(Transform* target, float waitTime, bool waitRunningState,
                                             bool skippable, Vector3 lookOffset) {
    // Shared with the rig's callback, which may outlive this run if the manager is switched off.
    auto reached = std::make_shared<bool>(false);
    const Ref<GameObject> targetObject = target ? &target->GetGameObject() : nullptr; // the point may go meanwhile
    if (waitRunningState)
        while (_currentGameState != GameState::Running) co_await NextFrame{};
    // One flight at a time. A run already waiting when the one before ends gets the camera
    // where it is (opening a wing shows the wing, then the next mission's pad in it), so
    // the camera makes one trip instead of going home and out again.
    {
        struct Waiting {
            int& count;
            explicit Waiting(int& c) : count(c) { ++count; }
            ~Waiting() { --count; }
        } waiting{_waitingForCamera};
        while (_flying) co_await NextFrame{};
    }
    _flying = true;
    // Let go of the camera also when the run is cut short (its object switched off).
    // The wide look ends with the run, however it ends.
    struct FlightHold {
        bool& flying;
        CamFollowObject& rig;
        ~FlightHold() {
            flying = false;
            rig.SetLookOffset(Vector3(0.0f));
        }
    } hold{_flying, *_camFollowObject};
    const bool handedOver = _cameraHandedOver;
    _cameraHandedOver = false;
    if (!handedOver) co_await WaitSeconds{_waitTutorialFirstTime};

    _gameStateBroker->SetGameFocusTutorial();
    ++(skippable ? _areaLooks : _flightsFlown);
    GameObject* stillThere = targetObject.Get();
    _camFollowObject->SetLookOffset(lookOffset);
    _camFollowObject->SetTargetTransform(stillThere ? &stillThere->GetTransform() : nullptr,
                                         [reached] { *reached = true; });
    if (skippable) {
        // A finger already down when the look starts is the walk going on, not a skip.
        _fingerWasDown = true;
        (void)NewTouch();
        bool skipped = false;
        while (!*reached && !skipped) {
            co_await NextFrame{};
            skipped = NewTouch();
        }
        for (float rested = 0.0f; !skipped && rested < waitTime; rested += Time().deltaTime) {
            co_await NextFrame{};
            skipped = NewTouch();
        }
    } else {
        while (!*reached) co_await NextFrame{};
        co_await WaitSeconds{waitTime};
    }
    if (_waitingForCamera > 0) {
        _cameraHandedOver = true;
        co_return;
    }
    _gameStateBroker->SetGameRunning();
    _camFollowObject->SetPlayerTransform();
}
