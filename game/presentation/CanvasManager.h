#pragma once
#include "engine/core/Component.h"
#include "engine/core/ISignalReceiver.h"
#include "engine/data/FieldReader.h"
#include "engine/di/IObjectResolver.h"
#include "game/core/IGameEventStateBroker.h"
#include "game/core/IGameStateBroker.h"

// Shows the canvas of the current game state (the waiting screen, or the in-game
// interface in every walking and focus state but FocusUI, where the special-item panel
// covers the screen) and starts the game from the waiting screen. Needs to lie below an
// Injector. Owned by its GameObject; the canvases belong to the scene.
class CanvasManager : public Component, public ISignalReceiver {
public:
    GameObject* mainCanvas = nullptr;      // not switched by state
    GameObject* waitingCanvas = nullptr;   // WaitingToStart
    GameObject* runningCanvas = nullptr;   // Running to FocusTutorial
    GameObject* rightRoomCanvas = nullptr; // only ever hidden
    GameObject* leftRoomCanvas = nullptr;  // only ever hidden

    GameState currentGameState = GameState::WaitingToStart; // last state received

    static void Describe(FieldList<CanvasManager>& f);

    void Inject(IObjectResolver& resolver) override { resolver.Invoke(this, &CanvasManager::Construct); }
    void Start() override;

    // Hides the four state canvases (mainCanvas stays as it is).
    void CloseAllCanvas();
    void OpenCanvas(GameObject* canvas);
    // The waiting screen's start control: hides it, asks for Running, raises StartGame.
    void StartLevel();
    // Kept for the scene's controls; one level only, so they have nothing to do.
    // On-screen controls reach the level operations by name.
    bool OnSignal(const std::string& method, const std::string& argument) override;

    void NextLevel() {}
    void RestartLevel() {}

private:
    void Construct(IGameStateBroker* gameStateBroker, IGameEventStateBroker* gameEventStateBroker);
    void OnGameStateChanged(GameState gameState);

    IGameStateBroker* _gameStateBroker = nullptr;
    IGameEventStateBroker* _gameEventStateBroker = nullptr;
};
