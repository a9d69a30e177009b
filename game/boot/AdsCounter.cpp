/*
 * Turns play time and game events into interstitial shows. Update advances the clocks and raises
 * readyToShowAds once the timer is full; a listed game event then queues ShowAds through Invoke,
 * which clears the flag and asks the interstitial script for the ad. HeldBackBy is the shared
 * gate, asked when the event arrives and again when the queued call runs. The broker listeners set
 * in Construct feed in the game state and the events.
 */
#include "game/boot/AdsCounter.h"

#include <cmath>
#include <string>

#include "engine/core/GameTime.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/di/IObjectResolver.h"
#include "engine/input/InputSystem.h"
#include "game/boot/InterstitialScript.h"
#include "game/boot/RewardedScript.h"
#include "game/core/IGameEventStateBroker.h"
#include "game/core/IGameStateBroker.h"
#include "game/core/RemoteValues.h"
#include "platform/IRemoteConfig.h"
#include "platform/ISaveStore.h"

namespace {

constexpr double kHour = 3600.0; // seconds: the window interMaxPerHour counts in

bool PanelOpen(GameState state) { return state == GameState::FocusRoom || state == GameState::FocusUI; }

} // namespace

void AdsCounter::Describe(FieldList<AdsCounter>& f) {
    f.Field("interstitialScript", &AdsCounter::interstitialScript)
        .Field("rewardedScript", &AdsCounter::rewardedScript)
        .Field("readyToShowAds", &AdsCounter::readyToShowAds)
        .Field("showAdsTime", &AdsCounter::showAdsTime)
        .Field("adsTriggerGameEvents", &AdsCounter::adsTriggerGameEvents)
        .Field("canShow", &AdsCounter::canShow)
        .Field("firstSessionGraceSeconds", &AdsCounter::firstSessionGraceSeconds)
        .Field("afterRewardedSeconds", &AdsCounter::afterRewardedSeconds)
        .Field("maxPerHour", &AdsCounter::maxPerHour)
        .Field("idleSeconds", &AdsCounter::idleSeconds);
}

void AdsCounter::Inject(IObjectResolver& resolver) { resolver.Invoke(this, &AdsCounter::Construct); }

void AdsCounter::Construct(IGameEventStateBroker* gameEventStateBroker, IGameStateBroker* gameStateBroker) {
    _gameEventStateBroker = gameEventStateBroker;
    _gameStateBroker = gameStateBroker;
    _gameStateBroker->AddOnGameStateChange(ListenerOf(this, [this](GameState state) { _currentGameState = state; }));
    _gameEventStateBroker->AddOnGameEventStateChange(
        ListenerOf(this, [this](GameEventState gameEventState) { OnGameEvent(gameEventState); }));
}

void AdsCounter::Start() {
    CountSession();
    ReadRemoteConfig();
}

void AdsCounter::CountSession() {
    // Without a save store nothing tells an earlier session: the grace holds, the player's side.
    ISaveStore* store = GetWorld().Service<ISaveStore>();
    if (!store) return;
    const std::int32_t sessions = store->GetInt(kSessionsKey, 0);
    // A stored count of 0 makes this the first session and saves 1; the next run reads 1 and has
    // no grace. The INT32_MAX test prevents signed overflow.
    _firstSession = sessions <= 0;
    if (sessions < INT32_MAX) store->SetInt(kSessionsKey, sessions + 1);
}

void AdsCounter::ReadRemoteConfig() {
    IRemoteConfig* remote = GetWorld().Service<IRemoteConfig>();
    if (!remote) return; // keep the designer's values
    // A missing, unreadable or out-of-range value keeps the designer's (and is warned about).
    if (const std::optional<std::int64_t> seconds = RemoteInteger(remote, "showInterAdsTime"))
        showAdsTime = static_cast<float>(*seconds);
    Debug::Log("{}", static_cast<long long>(showAdsTime));
    if (const std::optional<bool> show = RemoteBool(remote, "canShowInter")) canShow = *show;
    Debug::Log(canShow ? "True" : "False");
    if (const auto grace = RemoteInteger(remote, "interFirstSessionGraceSeconds"))
        firstSessionGraceSeconds = static_cast<decltype(firstSessionGraceSeconds)>(*grace);
    if (const auto afterRewarded = RemoteInteger(remote, "interAfterRewardedSeconds"))
        afterRewardedSeconds = static_cast<decltype(afterRewardedSeconds)>(*afterRewarded);
    if (const auto perHour = RemoteInteger(remote, "interMaxPerHour"))
        maxPerHour = static_cast<decltype(maxPerHour)>(*perHour);
}

void AdsCounter::Update() {
    // Leaving here freezes the timer, the play seconds and the untouched seconds together, so
    // waiting time neither earns an ad nor frees a place under the hourly cap.
    if (!canShow || _currentGameState == GameState::WaitingToStart) return;
    const float dt = Time().deltaTime;
    _playSeconds += dt;
    const auto* input = GetWorld().GetSystem<InputSystem>();
    // Without an InputSystem the else branch keeps the count at zero, so a missing input system is
    // not taken for an absent player.
    if (input && input->FingerCount() == 0)
        _untouchedSeconds += dt;
    else
        _untouchedSeconds = 0.0;
    while (!_shownAt.empty() && _playSeconds - _shownAt.front() >= kHour) _shownAt.pop_front();
    if (readyToShowAds) return; // the timer stops while an interstitial is due
    _timer += dt;
    if (_timer >= showAdsTime) readyToShowAds = true;
}

std::string AdsCounter::HeldBackBy() const {
    if (_firstSession && _playSeconds < static_cast<double>(firstSessionGraceSeconds)) return "first-session grace";
    // A negative LastClosedAt skips this rule. The wait is measured on Time().time, while the
    // grace and the hourly cap use _playSeconds.
    if (rewardedScript && rewardedScript->LastClosedAt() >= 0.0 &&
        Time().time - rewardedScript->LastClosedAt() < static_cast<double>(afterRewardedSeconds))
        return "after a rewarded ad";
    // With maxPerHour at 15, fifteen kept entries block the next ad. An entry made at 100 play
    // seconds leaves in Update once _playSeconds reaches 3700, which frees one place.
    if (static_cast<int>(_shownAt.size()) >= maxPerHour) return "hourly cap";
    if (_untouchedSeconds > static_cast<double>(idleSeconds)) return "player idle";
    if (PanelOpen(_currentGameState) || GetWorld().IsPaused()) return "panel open";
    return {};
}

void AdsCounter::OnGameEvent(GameEventState gameEventState) {
    // An event arriving while a rule holds is not remembered; readyToShowAds stays set, so a later
    // listed event gets another try.
    if (!readyToShowAds || !HeldBackBy().empty()) return;
    // Once per matching entry: a list that names an event twice shows twice.
    for (GameEventState trigger : adsTriggerGameEvents)
        if (trigger == gameEventState) Invoke(kShowAdsMethod, 0.0f, [this] { ShowAds(); });
}

// Does not test readyToShowAds itself: with a doubled trigger entry the first queued call clears
// the flag, and the second still goes ahead unless a rule, such as the hourly cap, has come to
// hold.
void AdsCounter::ShowAds() {
    // The event's own frame may have opened a panel (a room's upgrade choice on BuyRoom):
    // the interstitial then waits, or the panel's rewarded ad would find the screen taken.
    if (const std::string reason = HeldBackBy(); !reason.empty()) {
        Debug::Log("AdsCounter: a due interstitial waits ({})", reason);
        return;
    }
    // Flag and timer are reset before the show is attempted, so a refused show waits a full
    // showAdsTime again; only a true result counts towards the hourly cap.
    readyToShowAds = false;
    _timer = 0.0f;
    Debug::Log("Reklam gösteriliyor...");
    if (interstitialScript && interstitialScript->ShowInterstitial()) {
        _shownAt.push_back(_playSeconds);
        ++_shownThisSession;
    }
}
