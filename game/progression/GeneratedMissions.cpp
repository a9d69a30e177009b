/*
 * Makes an endless run of missions out of a saved seed and a saved count. Update polls
 * ReadyToBegin until Begin loads or creates the saved state; from then on game events and the
 * wallet's run total both feed Advance, which saves the progress and calls Complete at the target.
 * Complete pays, raises the count and derives the next mission. The mission itself is not saved,
 * so changing the growth fields or Mix changes the missions of existing saves.
 */
#include "game/progression/GeneratedMissions.h"

#include <algorithm>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/GameTime.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "game/core/SoundCue.h"
#include "game/economy/CollectionUpdater.h"
#include "game/economy/GlobalFunctions.h"
#include "game/progression/MissionManager.h"
#include "game/progression/MissionNotification.h"
#include "game/progression/OpenScriptController.h"
#include "platform/ISaveStore.h"
#include "platform/SaveTransaction.h"

namespace {

// A well-mixed 32-bit value of (seed, index): the kinds look random yet replay exactly.
std::uint32_t Mix(std::uint32_t seed, int index) {
    // Seed in the upper half and index in the lower keep every pair distinct before the mixing. A
    // changed constant or shift would give saved seeds another order of kinds.
    std::uint64_t z = (static_cast<std::uint64_t>(seed) << 32) ^ static_cast<std::uint32_t>(index);
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::uint32_t>((z ^ (z >> 31)) & 0xFFFFFFFFu);
}

// Computes in 64 bits so that a large index can't overflow, then clamps to 1 up to the largest
// int. First 12, growth 3 and index 4 give 24. The floor of 1 keeps a target from being met before
// any progress.
int Grown(int first, int growth, int index) {
    const long long value = static_cast<long long>(first) + static_cast<long long>(growth) * index;
    return static_cast<int>(std::clamp<long long>(value, 1, std::numeric_limits<int>::max()));
}

} // namespace

std::string GeneratedMission::Text() const {
    std::string text;
    AppendText(text);
    return text;
}

void GeneratedMission::AppendText(std::string& out) const {
    switch (goal) {
    case GeneratedGoal::TreatPatients:
        out += "Treat ";
        GlobalFunctions::AppendInt(out, target);
        out += target == 1 ? " patient" : " patients";
        return;
    case GeneratedGoal::EarnMoney:
        out += "Earn ";
        GlobalFunctions::AppendNumberOrMax(out, target);
        return;
    case GeneratedGoal::CleanRooms:
        out += "Clean ";
        GlobalFunctions::AppendInt(out, target);
        out += target == 1 ? " room" : " rooms";
        return;
    }
}

void GeneratedMissions::Describe(FieldList<GeneratedMissions>& f) {
    f.Field("missionManager", &GeneratedMissions::missionManager)
        .Field("treatFirst", &GeneratedMissions::treatFirst, FieldRange::AtLeast(1))
        .Field("treatGrowth", &GeneratedMissions::treatGrowth, FieldRange::AtLeast(0))
        .Field("earnFirst", &GeneratedMissions::earnFirst, FieldRange::AtLeast(1))
        .Field("earnGrowth", &GeneratedMissions::earnGrowth, FieldRange::AtLeast(0))
        .Field("cleanFirst", &GeneratedMissions::cleanFirst, FieldRange::AtLeast(1))
        .Field("cleanGrowth", &GeneratedMissions::cleanGrowth, FieldRange::AtLeast(0))
        .Field("rewardFirst", &GeneratedMissions::rewardFirst, FieldRange::AtLeast(0))
        .Field("rewardGrowth", &GeneratedMissions::rewardGrowth, FieldRange::AtLeast(0))
        .Field("rewardStars", &GeneratedMissions::rewardStars, FieldRange::Between(0, 1000))
        .Field("startDelay", &GeneratedMissions::startDelay, FieldRange::AtLeast(0));
}

void GeneratedMissions::Inject(IObjectResolver& resolver) { resolver.Invoke(this, &GeneratedMissions::Construct); }

void GeneratedMissions::Construct(IGameEventStateBroker* gameEventStateBroker, CollectionUpdater* collectionUpdater,
                                  OpenScriptController* openScriptController) {
    _gameEventStateBroker = gameEventStateBroker;
    _collectionUpdater = collectionUpdater;
    _openScriptController = openScriptController;
}

GeneratedMission GeneratedMissions::MissionAt(std::uint32_t seed, int index) const {
    GeneratedMission mission;
    // The modulus equals the number of GeneratedGoal values; adding a goal means raising it, which
    // reshuffles the kinds of running saves.
    mission.goal = static_cast<GeneratedGoal>(Mix(seed, index) % 3u);
    // Sizes grow with all missions done, not those of this kind: by default a cleaning mission at
    // index 5 asks for 8 + 2 * 5 = 18 rooms, even as the first of its kind.
    switch (mission.goal) {
    case GeneratedGoal::TreatPatients: mission.target = Grown(treatFirst, treatGrowth, index); break;
    case GeneratedGoal::EarnMoney: mission.target = Grown(earnFirst, earnGrowth, index); break;
    case GeneratedGoal::CleanRooms: mission.target = Grown(cleanFirst, cleanGrowth, index); break;
    }
    mission.rewardMoney = Grown(rewardFirst, rewardGrowth, index);
    mission.rewardStars = rewardStars;
    return mission;
}

int GeneratedMissions::CompletedCount() const {
    // Read from the store at each call; a negative saved value, or no store, counts as 0.
    ISaveStore* store = GetWorld().Service<ISaveStore>();
    return store ? std::max(0, store->GetInt(kIndexKey, 0)) : 0;
}

// Rebuilds the one kept string, so a reference from an earlier call shows the new text as well.
const std::string& GeneratedMissions::PanelText() const {
    const int shown = std::min(_progress, _current.target);
    _panelText.clear();
    _current.AppendText(_panelText);
    _panelText += ": ";
    if (_current.goal == GeneratedGoal::EarnMoney) {
        GlobalFunctions::AppendNumberOrMax(_panelText, shown);
        _panelText += '/';
        GlobalFunctions::AppendNumberOrMax(_panelText, _current.target);
    } else {
        GlobalFunctions::AppendInt(_panelText, shown);
        _panelText += '/';
        GlobalFunctions::AppendInt(_panelText, _current.target);
    }
    return _panelText;
}

bool GeneratedMissions::ReadyToBegin() {
    // Without zones the progress stays at 0, so a level without any never gets here.
    const bool zonesOpen = _openScriptController && _openScriptController->openProgress >= 100.0f;
    // The designed list is through when nothing of it is on show, or only its closing entry.
    const bool listThrough =
        !missionManager || !missionManager->OpenMission() ||
        missionManager->MissionProgressIndex() + 1 >= static_cast<int>(missionManager->missions.size());
    // Falls back to 0 in the first frame a condition fails, so the delay measures unbroken time:
    // after 1 s ready and an interruption, the full 1.5 s runs again. Each call adds a frame's
    // time, so call it once per frame.
    _readyFor = zonesOpen && listThrough ? _readyFor + Time().deltaTime : 0.0f;
    return _readyFor >= startDelay;
}

void GeneratedMissions::Update() {
    if (!_active) {
        if (ReadyToBegin()) Begin();
        return;
    }
    if (_current.goal != GeneratedGoal::EarnMoney || !_collectionUpdater) return;
    const long long earned = _collectionUpdater->EarnedThisRun();
    if (earned > _earnedSeen) {
        // Advance takes an int, so a larger gain is cut, while _earnedSeen still moves to the full
        // total. Seen 200 and earned 350 advance the mission by 150.
        const long long gain = std::min<long long>(earned - _earnedSeen, std::numeric_limits<int>::max());
        _earnedSeen = earned;
        Advance(static_cast<int>(gain));
    }
}

void GeneratedMissions::Begin() {
    ISaveStore* store = GetWorld().Service<ISaveStore>();
    if (!store) {
        Debug::LogError("GeneratedMissions '{}': no save store; no missions after the last zone", Name());
        _readyFor = std::numeric_limits<float>::lowest(); // never ready again in this run
        return;
    }
    // The seed key marks a list already begun. A first start writes all three keys in one
    // transaction, so that a seed isn't saved without its count and progress.
    if (!store->HasKey(kSeedKey)) {
        SaveTransaction first(*store);
        store->SetInt(kSeedKey, GetWorld().Rng().Range(0, std::numeric_limits<int>::max()));
        store->SetInt(kIndexKey, 0);
        store->SetInt(kProgressKey, 0);
        first.Commit();
    }
    _seed = static_cast<std::uint32_t>(store->GetInt(kSeedKey, 0));
    _current = MissionAt(_seed, CompletedCount());
    // The target comes from the fields and may have shrunk since the progress was saved: 20 saved
    // against a target of 15 loads as 15 and completes below.
    _progress = std::clamp(store->GetInt(kProgressKey, 0), 0, _current.target);
    // Counting starts at the present total, so money earned earlier in this run doesn't help the
    // first earning mission.
    _earnedSeen = _collectionUpdater ? _collectionUpdater->EarnedThisRun() : 0;
    _active = true;
    if (_gameEventStateBroker && !_listener)
        _listener = _gameEventStateBroker->AddOnGameEventStateChange(
            ListenerOf(this, [this](GameEventState e) { OnGameEvent(e); }));
    Show();
    if (_progress >= _current.target) Complete(); // finished before a kill cut the reward short
}

void GeneratedMissions::OnGameEvent(GameEventState e) {
    if (!_active) return;
    // Every examination ends by dirtying its room; a room counts as cleaned when its last part is.
    if ((e == GameEventState::DirtyRoom && _current.goal == GeneratedGoal::TreatPatients) ||
        (e == GameEventState::CleanRoom && _current.goal == GeneratedGoal::CleanRooms))
        Advance(1);
}

void GeneratedMissions::Advance(int amount) {
    // Sums in 64 bits, since progress plus a gain near the largest int would overflow. What
    // exceeds the target is dropped, not carried over: 1400 of 1500 plus 300 gives 1500.
    _progress = static_cast<int>(std::min<long long>(static_cast<long long>(_progress) + amount, _current.target));
    if (ISaveStore* store = GetWorld().Service<ISaveStore>()) store->SetInt(kProgressKey, _progress);
    if (_progress >= _current.target)
        Complete();
    else if (missionManager && missionManager->missionNotf)
        missionManager->missionNotf->SetText(PanelText());
}

void GeneratedMissions::Complete() {
    ISaveStore* store = GetWorld().Service<ISaveStore>();
    if (!store) return;
    const GeneratedMission done = _current;
    const int index = CompletedCount();
    {
        // The reward and the next mission land together: a kill pays once or not at all.
        SaveTransaction completion(*store);
        if (_collectionUpdater) {
            if (done.rewardMoney > 0) _collectionUpdater->CollectEarnWithoutUI(done.rewardMoney);
            if (done.rewardStars > 0) _collectionUpdater->CollectStar(done.rewardStars);
        }
        store->SetInt(kIndexKey, index + 1);
        store->SetInt(kProgressKey, 0);
        completion.Commit();
    }
    if (_collectionUpdater) _collectionUpdater->Init(); // the labels show what the store holds
    ++_completedThisRun;
    PlaySoundCue(GetWorld(), SoundEffect::MissionComplete);
    // After the commit the count read back is the raised one, so this derives the next mission.
    _current = MissionAt(_seed, CompletedCount());
    _progress = std::clamp(store->GetInt(kProgressKey, 0), 0, _current.target);
    // The reward is no earning towards the next goal.
    _earnedSeen = _collectionUpdater ? _collectionUpdater->EarnedThisRun() : 0;
    Show();
}

void GeneratedMissions::Show() {
    // Without a panel the missions still run, count and pay; only the display is skipped.
    if (!missionManager || !missionManager->missionNotf) return;
    missionManager->missionNotf->SetText(PanelText());
    SlidePanel(MissionManager::PanelShownX);
}

void GeneratedMissions::SlidePanel(float anchoredX) {
    // Show has tested both pointers dereferenced here; another caller must do so too.
    auto* panel = missionManager->missionNotf->GetComponent<RectTransform>();
    if (!panel) return;
    _panelTween.Kill();
    Ref<RectTransform> panelRef(panel);
    // Starting from the present x lets a slide cut short go on without a jump. The tween outlives
    // this call, so it looks the panel up through a Ref at each step.
    const float from = panel->AnchoredPosition().x;
    _panelTween = Tween::Value(*this, from, anchoredX, MissionManager::PanelSlide, [panelRef](float x) {
        if (RectTransform* p = panelRef.Get()) p->SetAnchoredPosition(Vector2(x, p->AnchoredPosition().y));
    });
}
