#include "game/progression/OpenScriptController.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "game/progression/OpenScript.h"

void OpenScriptController::Awake() { CountZones(); }

void OpenScriptController::CountZones() {
    _totalOpenScripts = static_cast<int>(GetGameObject().GetComponentsInChildren<OpenScript>(true).size());
}

void OpenScriptController::CountOpenScript() {
    // A zone restoring itself may open before this wakes; count the zones as they stand.
    CountZones();
    ++_currentOpenScriptCount;
    openProgress = Progress(_currentOpenScriptCount, _totalOpenScripts);
}

float OpenScriptController::Progress(int opened, int total) {
    if (total <= 0) return 0.0f;
    constexpr float whole = 100.0f; // percent
    return std::min(whole, whole * static_cast<float>(opened) / static_cast<float>(total));
}
