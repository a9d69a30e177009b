#pragma once
#include <string>
#include <vector>

#include "engine/data/FieldReader.h"
#include "game/core/GameEventState.h"

// One entry of the mission list; designer data.
struct Mission {
    GameEventState missionShowEvent = GameEventState::StartGame;
    std::string missionText;                                         // empty: no notification
    GameEventState missionCompleteEvent = GameEventState::Undefined; // Undefined: completes after its tutorial wait
    GameObject* tutorialPoint = nullptr;                             // optional; carries an ITutorialPoint
    std::vector<GameObject*> openListOnComplete;                     // switched on at completion

    static void Describe(FieldList<Mission>& f) {
        f.Field("missionShowEvent", &Mission::missionShowEvent)
            .Field("missionText", &Mission::missionText)
            .Field("missionCompleteEvent", &Mission::missionCompleteEvent)
            .Field("tutorialPoint", &Mission::tutorialPoint)
            .Field("openListOnComplete", &Mission::openListOnComplete);
    }
};
