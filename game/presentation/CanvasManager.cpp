/*
 * Switches canvases as game states arrive and turns named signals from on-screen controls into
 * calls. A state change hides the state canvases and then opens at most one. StartLevel works the
 * other way round, pushing the running state and the start event out through the two brokers.
 */
#include "game/presentation/CanvasManager.h"

#include "engine/core/Log.h"

namespace {
// Accepts null, so a canvas left unset in the scene is skipped everywhere below.
void Show(GameObject* canvas, bool visible) {
    if (canvas) canvas->SetActive(visible);
}
} // namespace

void CanvasManager::Describe(FieldList<CanvasManager>& f) {
    f.Field("mainCanvas", &CanvasManager::mainCanvas)
        .Field("waitingCanvas", &CanvasManager::waitingCanvas)
        .Field("runningCanvas", &CanvasManager::runningCanvas)
        .Field("rightRoomCanvas", &CanvasManager::rightRoomCanvas)
        .Field("leftRoomCanvas", &CanvasManager::leftRoomCanvas);
}

void CanvasManager::Construct(IGameStateBroker* gameStateBroker, IGameEventStateBroker* gameEventStateBroker) {
    _gameStateBroker = gameStateBroker;
    _gameEventStateBroker = gameEventStateBroker;
    _gameStateBroker->AddOnGameStateChange(ListenerOf(this, [this](GameState s) { OnGameStateChanged(s); }));
}

void CanvasManager::Start() {
    if (!waitingCanvas) Debug::LogError("CanvasManager '{}': waitingCanvas is not set", Name());
    if (!runningCanvas) Debug::LogError("CanvasManager '{}': runningCanvas is not set", Name());
    // A state received before Start has already opened its own canvas, so the waiting one is
    // opened only if the game is still waiting.
    if (currentGameState == GameState::WaitingToStart) OpenCanvas(waitingCanvas);
}

void CanvasManager::OnGameStateChanged(GameState gameState) {
    currentGameState = gameState;
    // Hiding everything first means no case needs to know which canvas was open. Moving from
    // Running to RightRoom therefore switches runningCanvas off and on again within this call.
    CloseAllCanvas();
    switch (gameState) {
    case GameState::WaitingToStart: OpenCanvas(waitingCanvas); break;
    case GameState::Running:
    case GameState::RightRoom:
    case GameState::LeftRoom:
    case GameState::FocusRoom:
    case GameState::FocusTutorial: OpenCanvas(runningCanvas); break;
    case GameState::FocusUI: break; // the special-item panel has the screen to itself
    }
}

void CanvasManager::CloseAllCanvas() {
    Show(waitingCanvas, false);
    Show(runningCanvas, false);
    Show(rightRoomCanvas, false);
    Show(leftRoomCanvas, false);
}

void CanvasManager::OpenCanvas(GameObject* canvas) { Show(canvas, true); }

// The running state is requested before StartGame is raised, so the event goes out after that
// request. Both brokers must have been injected by then.
void CanvasManager::StartLevel() {
    Show(waitingCanvas, false);
    _gameStateBroker->SetGameRunning();
    _gameEventStateBroker->SetGameEventState(GameEventState::StartGame);
}

// Returns true only for the four names handled here and false for any other, which tells the
// caller the signal was not taken. The argument is ignored.
bool CanvasManager::OnSignal(const std::string& method, const std::string&) {
    if (method == "StartLevel")
        StartLevel();
    else if (method == "CloseAllCanvas")
        CloseAllCanvas();
    else if (method == "NextLevel")
        NextLevel();
    else if (method == "RestartLevel")
        RestartLevel();
    else
        return false;
    return true;
}
