#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/data/FieldReader.h"
#include "engine/di/IObjectResolver.h"
#include "engine/tween/Tween.h"
#include "game/core/IGameEventStateBroker.h"
#include "game/progression/Mission.h"

class MissionNotification;
class RDataMission;

// Leads the player through the mission list one goal at a time: a mission's show event
// slides the panel in (0.5 s later) and applies its tutorial point, its complete event
// slides the panel out and switches its objects on. The saved count of completed
// missions ("MISSION_") is the current index; the last entry is a terminal one, never
// run after a restart. Injected through an Injector marker; uses the event broker.
class MissionManager : public Component {
public:
    static void Describe(FieldList<MissionManager>& f) {
        f.Field("missionNotf", &MissionManager::missionNotf).Field("missions", &MissionManager::missions);
    }
    void Inject(IObjectResolver& resolver) override;
    void Construct(RDataMission* rDataMission, IGameEventStateBroker* gameEventStateBroker);

    void OnGameEventStateChange(GameEventState eventState);
    void ShowMissionNotification();
    void CompleteMission();
    // Advances the show delay and the self-completion wait.
    void Update() override;

    [[nodiscard]] int MissionProgressIndex() const { return _missionProgressIndex; }
    [[nodiscard]] bool IsListening() const { return _listener != 0; }

    MissionNotification* missionNotf = nullptr;
    std::vector<Mission> missions;

    static constexpr float ShowDelay = 0.5f;       // seconds from the show event to the panel
    static constexpr float PanelShownX = 232.0f;   // anchored x of the panel on screen
    static constexpr float PanelHiddenX = -471.0f; // anchored x off the left edge
    static constexpr float PanelSlide = 0.5f;      // seconds

private:
    void SlidePanel(float anchoredX);
    [[nodiscard]] Mission& Current() { return missions[static_cast<size_t>(_missionProgressIndex)]; }
    [[nodiscard]] float TutorialWait();

    RDataMission* _rDataMission = nullptr;
    IGameEventStateBroker* _gameEventStateBroker = nullptr;
    int _missionProgressIndex = 0;
    bool _countForNewMission = false;
    bool _countForUndefined = false;
    float _timer = 0.0f;      // seconds; shared by both waits, so it runs double while both run
    ListenerId _listener = 0; // 0 while not listening
    Tween _panelTween;
};
