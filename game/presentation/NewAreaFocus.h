#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/data/FieldReader.h"
#include "engine/di/IObjectResolver.h"
#include "game/core/IGameEventStateBroker.h"

// One area the camera shows when it opens; designer data.
struct AreaToShow {
    GameEventState openEvent = GameEventState::Undefined; // the zone's event that opens the area
    GameObject* target = nullptr;                         // where the camera looks: the area's middle
    float waitTimeOnReached = 1.5f;                       // seconds the camera rests there, > 0
    Vector3 lookOffset{0.0f}; // metres the camera rig backs off for the look (its own axes), to see the area whole

    static void Describe(FieldList<AreaToShow>& f) {
        f.Field("openEvent", &AreaToShow::openEvent)
            .Field("target", &AreaToShow::target)
            .Field("waitTimeOnReached", &AreaToShow::waitTimeOnReached)
            .Field("lookOffset", &AreaToShow::lookOffset);
    }
};

// Shows the player a newly opened area: on the area's open event the camera flies there
// through the TutorialManager, rests a moment, and comes back; a touch cuts it short.
// Each area is shown once. So a
// player who bought a wing sees what they bought before the next mission points onward.
// Needs to lie below an Injector; finds the TutorialManager by scene search. Owned by its
// GameObject; the targets belong to the scene.
class NewAreaFocus : public Component {
public:
    std::vector<AreaToShow> areas;

    static void Describe(FieldList<NewAreaFocus>& f) { f.Field("areas", &NewAreaFocus::areas); }
    void Inject(IObjectResolver& resolver) override { resolver.Invoke(this, &NewAreaFocus::Construct); }


private:
    void Construct(IGameEventStateBroker* gameEventStateBroker);
    void OnGameEventStateChange(GameEventState eventState);

    IGameEventStateBroker* _gameEventStateBroker = nullptr;
    std::vector<bool> _shown; // per entry of areas: each area is shown once
};
