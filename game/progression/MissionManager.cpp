/*
 * Drives the designed list by one index. An event starts the current mission's show delay,
 * completes it, or is kept for a later mission; Update turns the delay into the panel and ends
 * missions that complete by themselves. CompleteMission moves the index on and then checks at once
 * whether the next mission can show or is already done. Construct has to run first: it restores
 * the index and registers the listener, and Current() indexes the list without a check.
 */
#include "game/progression/MissionManager.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/GameTime.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "game/core/SoundCue.h"
#include "game/progression/ITutorialPoint.h"
#include "game/progression/MissionNotification.h"
#include "game/save/RDataMission.h"

void MissionManager::Inject(IObjectResolver& resolver) { resolver.Invoke(this, &MissionManager::Construct); }

void MissionManager::Construct(RDataMission* rDataMission, IGameEventStateBroker* gameEventStateBroker) {
    _rDataMission = rDataMission;
    _gameEventStateBroker = gameEventStateBroker;
    int saved = _rDataMission->GetMissionValue();
    const int count = static_cast<int>(missions.size());
    if (saved < 0) {
        Debug::LogError("saved mission count {} is negative; the mission list starts over", saved);
        saved = 0;
    }
    // The last entry is terminal; a count at or past it leaves the list finished.
    if (saved + 1 >= count) {
        // With 10 missions a saved count of 9 is the normal end; only 10 or more is reported.
        if (saved + 1 > count && count > 0)
            Debug::LogWarning("saved mission count {} is past the list of {} missions; the mission list is finished",
                              saved, count);
        return;
    }
    _missionProgressIndex = saved;
    // The missions finished in earlier runs raised their complete events then.
    for (int i = 0; i < saved; ++i) _happened[static_cast<size_t>(missions[static_cast<size_t>(i)].missionCompleteEvent)] = true;
    if (saved > 0 && Happened(Current().missionShowEvent)) BeginShow();
    // Stops before the last slot, Undefined, which is no goal to keep.
    for (size_t e = 0; e + 1 < _doneAhead.size(); ++e) {
        const auto event = static_cast<GameEventState>(e);
        // WaitingFor starts after the current mission, but that one may have a kept goal too. If
        // it and two later missions want the event, a saved 5 is cut to 3.
        const int waiting = WaitingFor(event) + (Current().missionCompleteEvent == event ? 1 : 0);
        if (waiting == 0) continue;
        const int kept = _rDataMission->GetDoneAhead(EnumNames<GameEventState>::names[e]);
        if (kept < 0 || kept > waiting)
            Debug::LogWarning("saved goals done ahead for {} are {}, outside 0 to {}; kept as {}",
                              EnumNames<GameEventState>::names[e], kept, waiting, std::clamp(kept, 0, waiting));
        _doneAhead[e] = std::clamp(kept, 0, waiting);
    }
    // Registered before CompleteDoneAhead, whose loop runs only while _listener is set.
    _listener = _gameEventStateBroker->AddOnGameEventStateChange(
        ListenerOf(this, [this](GameEventState e) { OnGameEventStateChange(e); }));
    // A goal kept in an earlier run for the mission now current.
    CompleteDoneAhead();
}

void MissionManager::OnGameEventStateChange(GameEventState eventState) {
    // Noted first, since CompleteMission asks Happened about the next mission's show event, which
    // may be this very one.
    _happened[static_cast<size_t>(eventState)] = true;
    const Mission& mission = Current();
    if (eventState == mission.missionShowEvent) BeginShow();
    // An event is spent on the current mission or kept, not both: two missions in a row that want
    // the same event need it twice.
    if (eventState == mission.missionCompleteEvent) CompleteMission();
    else KeepDoneAhead(eventState);
}

int MissionManager::WaitingFor(GameEventState e) const {
    if (_finished || e == GameEventState::Undefined) return 0;
    int waiting = 0;
    for (size_t i = static_cast<size_t>(_missionProgressIndex) + 1; i < missions.size(); ++i)
        if (missions[i].missionCompleteEvent == e) ++waiting;
    return waiting;
}

void MissionManager::KeepDoneAhead(GameEventState e) {
    const auto index = static_cast<size_t>(e);
    // Once every waiting mission has its goal, more of the same (a tenth patient called)
    // changes nothing and writes nothing.
    if (index + 1 >= _doneAhead.size() || _doneAhead[index] >= WaitingFor(e)) return;
    // With two later missions waiting for e the count goes 0, 1, 2, and a third event returns
    // above without a write.
    ++_doneAhead[index];
    _rDataMission->SetDoneAhead(EnumNames<GameEventState>::names[index], _doneAhead[index]);
}

void MissionManager::CompleteDoneAhead() {
    // CompleteMission calls back into this method; the nested call returns here, so each mission
    // done ahead gets its own transaction from the loop.
    if (_completingAhead) return; // the loop below is already running further up
    _completingAhead = true;
    while (_listener != 0 && !_finished) {
        const auto index = static_cast<size_t>(Current().missionCompleteEvent);
        if (index + 1 >= _doneAhead.size() || _doneAhead[index] == 0) break;
        // Spending the kept goal and moving the list on land together, or a kill between
        // them would either lose the goal again or spend it twice.
        SaveTransaction change = _rDataMission->Transaction();
        --_doneAhead[index];
        _rDataMission->SetDoneAhead(EnumNames<GameEventState>::names[index], _doneAhead[index]);
        CompleteMission();
        if (!change.Commit()) Debug::LogWarning("completing a mission done ahead did not reach the save");
    }
    _completingAhead = false;
}

void MissionManager::BeginShow() {
    if (_showStartedIndex == _missionProgressIndex) return; // once per mission
    _showStartedIndex = _missionProgressIndex;
    _timer = 0.0f;
    _countForNewMission = true;
    // Such a mission runs both waits on the one timer. With a tutorial wait of 2 s the panel comes
    // after about 0.25 s, when the doubled timer passes 0.5, and completion about 1.5 s later.
    if (Current().missionCompleteEvent == GameEventState::Undefined) _countForUndefined = true;
}

const Mission* MissionManager::OpenMission() const {
    if (_finished || _lastShownIndex != _missionProgressIndex || _lastShownIndex < 0) return nullptr;
    return &missions[static_cast<size_t>(_missionProgressIndex)];
}

void MissionManager::Update() {
    if (_countForNewMission) {
        _timer += Time().deltaTime;
        if (_timer > ShowDelay) {
            _countForNewMission = false;
            ShowMissionNotification();
        }
    }
    if (_countForUndefined) {
        _timer += Time().deltaTime;
        if (_timer > TutorialWait()) {
            _countForUndefined = false;
            CompleteMission();
        }
    }
}

void MissionManager::ShowMissionNotification() {
    Mission& mission = Current();
    _lastShownIndex = _missionProgressIndex;
    _showStartedIndex = _missionProgressIndex; // a show left pending by a completion counts for this one
    if (!mission.missionText.empty()) {
        if (missionNotf) missionNotf->SetText(mission.missionText);
        SlidePanel(PanelShownX);
    }
    if (mission.tutorialPoint)
        if (auto* point = mission.tutorialPoint->GetComponent<ITutorialPoint>()) point->ApplyTutorial();
}

void MissionManager::CompleteMission() {
    SlidePanel(PanelHiddenX);
    Mission& mission = Current();
    // Disabling a TutorialPoint's object also hides its arrows, through its OnDisable.
    if (mission.tutorialPoint) mission.tutorialPoint->SetActive(false);
    // The last entry neither switches objects on nor raises the saved count. The index stays on
    // it, so Current() remains valid, and the next start finds saved + 1 equal to the size and
    // doesn't listen.
    if (_missionProgressIndex + 1 == static_cast<int>(missions.size())) {
        _gameEventStateBroker->RemoveOnGameEventStateChange(_listener);
        _listener = 0;
        _finished = true;
        return;
    }
    for (GameObject* object : mission.openListOnComplete)
        if (object) object->SetActive(true);
    ++_missionProgressIndex;
    _rDataMission->SetMissionValue();
    PlaySoundCue(GetWorld(), SoundEffect::MissionComplete);
    // The chained list: the event that completed this mission is often the next one's show event.
    if (Happened(Current().missionShowEvent)) BeginShow();
    CompleteDoneAhead();
}

float MissionManager::TutorialWait() {
    // Update asks for this on each frame of the wait, so a wait changed meanwhile takes effect at
    // once.
    const Mission& mission = Current();
    if (auto* point = mission.tutorialPoint ? mission.tutorialPoint->GetComponent<ITutorialPoint>() : nullptr)
        return point->WaitTimeOnReached();
    Debug::LogError("mission \"{}\" completes by itself but has no tutorial point to wait on; it completes at once",
                    mission.missionText);
    return 0.0f;
}

void MissionManager::SlidePanel(float anchoredX) {
    if (!missionNotf) return;
    auto* panel = missionNotf->GetComponent<RectTransform>();
    if (!panel) return;
    // The show delay and the slide both take 0.5 s, so a slide in can begin while the slide out is
    // still ending; killing the old tween leaves one writer of x.
    _panelTween.Kill();
    Ref<RectTransform> panelRef(panel);
    const float from = panel->AnchoredPosition().x;
    _panelTween = Tween::Value(*this, from, anchoredX, PanelSlide, [panelRef](float x) {
        if (RectTransform* p = panelRef.Get()) p->SetAnchoredPosition(Vector2(x, p->AnchoredPosition().y));
    });
}
