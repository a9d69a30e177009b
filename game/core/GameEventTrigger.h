#pragma once
#include "engine/core/Component.h"
#include "engine/data/FieldReader.h"
#include "game/core/GameEventState.h"

// Raises its event each time its object is switched on (the first time too), through
// the nearest GameEventController on its object or its parents.
class GameEventTrigger : public Component {
public:
    static void Describe(FieldList<GameEventTrigger>& f) {
        f.Field("gameEventState", &GameEventTrigger::gameEventState);
    }
    void OnEnable() override;

    GameEventState gameEventState = GameEventState::StartGame;
};
