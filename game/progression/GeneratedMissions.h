#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/data/FieldReader.h"
#include "engine/di/IObjectResolver.h"
#include "engine/tween/Tween.h"
#include "game/core/IGameEventStateBroker.h"

class CollectionUpdater;
class MissionManager;
class OpenScriptController;

// What a generated mission asks for.
enum class GeneratedGoal : int32_t { TreatPatients = 0, EarnMoney = 1, CleanRooms = 2 };

// One generated mission: the goal, how much of it, and what it pays.
struct GeneratedMission {
    GeneratedGoal goal = GeneratedGoal::TreatPatients;
    int target = 1;      // patients, money or rooms
    int rewardMoney = 0; // money credited on completion
    int rewardStars = 0; // stars awarded on completion

    // "Treat 12 patients", "Earn 1 500", "Clean 9 rooms".
    [[nodiscard]] std::string Text() const;
    void AppendText(std::string& out) const; // the same, added to the end of `out`
};

// Missions that keep coming once every zone is open and the designed list is through:
// treat N patients, earn M money, clean K rooms, each a little bigger than the one
// before, shown on the mission panel with its progress, paying money and stars. The
// list is deterministic: the kinds follow a seed drawn once from the game's random
// numbers and saved ("GEN_MISSION_SEED"), so the same run replays the same missions and
// a restart continues the one it left. The count done ("GEN_MISSION_INDEX") and the
// progress of the current one ("GEN_MISSION_PROGRESS") are saved; a completion, its
// reward and the next mission's start are one save transaction. They never fly the
// tutorial camera and are not counted with the designed missions. Injected below an
// Injector marker; uses the event broker, the wallet and the zones' progress, and the
// designed list's panel.
class GeneratedMissions : public Component {
public:
    static constexpr std::string_view kSeedKey = "GEN_MISSION_SEED";
    static constexpr std::string_view kIndexKey = "GEN_MISSION_INDEX";
    static constexpr std::string_view kProgressKey = "GEN_MISSION_PROGRESS";

    MissionManager* missionManager = nullptr; // the designed list, whose panel the missions share
    int treatFirst = 12;      // patients the first treating mission asks for
    int treatGrowth = 3;      // more patients per mission done
    int earnFirst = 1500;     // money the first earning mission asks for
    int earnGrowth = 300;     // more money per mission done
    int cleanFirst = 8;       // rooms the first cleaning mission asks for
    int cleanGrowth = 2;      // more rooms per mission done
    int rewardFirst = 400;    // money the first mission pays
    int rewardGrowth = 100;   // more money per mission done
    int rewardStars = 3;      // stars every mission awards
    float startDelay = 1.5f;  // seconds after the designed list's panel has gone

    static void Describe(FieldList<GeneratedMissions>& f);
    void Inject(IObjectResolver& resolver) override;
    void Construct(IGameEventStateBroker* gameEventStateBroker, CollectionUpdater* collectionUpdater,
                   OpenScriptController* openScriptController);
    void Update() override;

    // The mission at `index` of the list that `seed` makes; the same for the same pair.
    [[nodiscard]] GeneratedMission MissionAt(std::uint32_t seed, int index) const;

    [[nodiscard]] bool Active() const { return _active; }
    [[nodiscard]] const GeneratedMission& Current() const { return _current; }
    [[nodiscard]] int Progress() const { return _progress; }
    [[nodiscard]] int CompletedCount() const; // saved: generated missions done, ever
    [[nodiscard]] int CompletedThisRun() const { return _completedThisRun; }
    // "Treat 12 patients: 3/12", as the panel shows it; written into a kept string, since
    // an earning mission's panel changes with every note.
    [[nodiscard]] const std::string& PanelText() const;

private:
    [[nodiscard]] bool ReadyToBegin();
    void Begin();
    void OnGameEvent(GameEventState e);
    void Advance(int amount);
    void Complete();
    void Show();
    void SlidePanel(float anchoredX);

    IGameEventStateBroker* _gameEventStateBroker = nullptr;
    CollectionUpdater* _collectionUpdater = nullptr;
    OpenScriptController* _openScriptController = nullptr;
    ListenerId _listener = 0; // kept for the scene's life, as the designed list's is (ListenerOf guards it)
    bool _active = false;
    std::uint32_t _seed = 0;
    GeneratedMission _current;
    int _progress = 0;          // of the current mission, in its goal's unit
    long long _earnedSeen = 0;  // the wallet's credits this run when last counted
    float _readyFor = 0.0f;     // seconds the designed list has been through with every zone open
    int _completedThisRun = 0;
    Tween _panelTween;
    mutable std::string _panelText; // the last PanelText
};
