#include "game/progression/MissionManager.h"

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
        if (saved + 1 > count && count > 0)
            Debug::LogWarning("saved mission count {} is past the list of {} missions; the mission list is finished",
                              saved, count);
        return;
    }
    _missionProgressIndex = saved;
    // The missions finished in earlier runs raised their complete events then.
    for (int i = 0; i < saved; ++i) _happened[static_cast<size_t>(missions[static_cast<size_t>(i)].missionCompleteEvent)] = true;
    if (saved > 0 && Happened(Current().missionShowEvent)) BeginShow();
    _listener = _gameEventStateBroker->AddOnGameEventStateChange(
        ListenerOf(this, [this](GameEventState e) { OnGameEventStateChange(e); }));
}

void MissionManager::OnGameEventStateChange(GameEventState eventState) {
    _happened[static_cast<size_t>(eventState)] = true;
    const Mission& mission = Current();
    if (eventState == mission.missionShowEvent) BeginShow();
    if (eventState == mission.missionCompleteEvent) CompleteMission();
}

void MissionManager::BeginShow() {
    if (_showStartedIndex == _missionProgressIndex) return; // once per mission
    _showStartedIndex = _missionProgressIndex;
    _timer = 0.0f;
    _countForNewMission = true;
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
    if (mission.tutorialPoint) mission.tutorialPoint->SetActive(false);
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
}

float MissionManager::TutorialWait() {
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
    _panelTween.Kill();
    Ref<RectTransform> panelRef(panel);
    const float from = panel->AnchoredPosition().x;
    _panelTween = Tween::Value(*this, from, anchoredX, PanelSlide, [panelRef](float x) {
        if (RectTransform* p = panelRef.Get()) p->SetAnchoredPosition(Vector2(x, p->AnchoredPosition().y));
    });
}
