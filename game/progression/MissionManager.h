#pragma once
#include <array>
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
//
// The designer chains the list: a mission's show event is usually the event that
// completed the one before. That event is spent by the time the next mission is current,
// so a mission whose show event has already happened (in this run, or as the complete
// event of a mission finished in an earlier one) is shown as soon as it becomes current.
// Each mission is shown once: its show event repeating later does not replay the panel,
// the arrows or the camera flight.
//
// Players do things out of the list's order: a second room bought before the first is
// cleaned, a receptionist hired while the list still asks for a room. A complete event
// raised while a later mission would need it is kept (saved, "MISSION_AHEAD_" plus the
// event's name), at most once per mission still waiting for it, and a mission that
// becomes current with its goal already kept completes at once instead of waiting for
// an event that may never come again.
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
    // Index of the last mission whose panel and tutorial were shown; -1 before any.
    [[nodiscard]] int LastShownIndex() const { return _lastShownIndex; }
    // The mission the player is on: shown and not yet completed; null between missions.
    [[nodiscard]] const Mission* OpenMission() const;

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
    // Starts the show delay of the current mission, once per mission.
    void BeginShow();
    [[nodiscard]] bool Happened(GameEventState e) const { return _happened[static_cast<size_t>(e)]; }
    // Missions after the current one that complete on e.
    [[nodiscard]] int WaitingFor(GameEventState e) const;
    void KeepDoneAhead(GameEventState e);
    // Completes current missions whose goal was done ahead, one after another.
    void CompleteDoneAhead();

    RDataMission* _rDataMission = nullptr;
    IGameEventStateBroker* _gameEventStateBroker = nullptr;
    int _missionProgressIndex = 0;
    bool _countForNewMission = false;
    bool _countForUndefined = false;
    float _timer = 0.0f;      // seconds; shared by both waits, so it runs double while both run
    ListenerId _listener = 0; // 0 while not listening
    int _showStartedIndex = -1; // mission whose show delay was started; each is shown once
    int _lastShownIndex = -1;
    bool _finished = false; // the terminal mission has completed
    std::array<bool, static_cast<size_t>(GameEventState::Undefined) + 1> _happened{}; // events seen
    std::array<int, static_cast<size_t>(GameEventState::Undefined) + 1> _doneAhead{}; // kept goals, as saved
    bool _completingAhead = false;
    Tween _panelTween;
};
