#include "game/boot/AdsCounter.h"

#include <string>

#include "engine/core/GameTime.h"
#include "engine/core/Log.h"
#include "engine/di/IObjectResolver.h"
#include "game/boot/InterstitialScript.h"
#include "game/core/IGameEventStateBroker.h"
#include "game/core/IGameStateBroker.h"
#include "platform/IRemoteConfig.h"

void AdsCounter::Describe(FieldList<AdsCounter>& f) {
    f.Field("interstitialScript", &AdsCounter::interstitialScript)
        .Field("readyToShowAds", &AdsCounter::readyToShowAds)
        .Field("showAdsTime", &AdsCounter::showAdsTime)
        .Field("adsTriggerGameEvents", &AdsCounter::adsTriggerGameEvents)
        .Field("canShow", &AdsCounter::canShow);
}

void AdsCounter::Inject(IObjectResolver& resolver) { resolver.Invoke(this, &AdsCounter::Construct); }

void AdsCounter::Construct(IGameEventStateBroker* gameEventStateBroker, IGameStateBroker* gameStateBroker) {
    _gameEventStateBroker = gameEventStateBroker;
    _gameStateBroker = gameStateBroker;
    _gameStateBroker->AddOnGameStateChange(ListenerOf(this, [this](GameState state) { _currentGameState = state; }));
    _gameEventStateBroker->AddOnGameEventStateChange(
        ListenerOf(this, [this](GameEventState gameEventState) { OnGameEvent(gameEventState); }));
}

void AdsCounter::Start() { ReadRemoteConfig(); }

void AdsCounter::ReadRemoteConfig() {
    IRemoteConfig* remote = RemoteConfig::DefaultInstance();
    if (!remote) return; // keep the designer's time and canShow
    const std::int64_t seconds = remote->GetLong("showInterAdsTime");
    Debug::Log(std::to_string(seconds));
    if (seconds < 0)
        Debug::LogWarning("AdsCounter: remote \"showInterAdsTime\" = " + std::to_string(seconds) +
                          " is not a time between interstitials; keeping " + std::to_string(showAdsTime) + " seconds");
    else
        showAdsTime = static_cast<float>(seconds);
    canShow = remote->GetBool("canShowInter");
    Debug::Log(canShow ? "True" : "False");
}

void AdsCounter::Update() {
    if (!canShow || _currentGameState == GameState::WaitingToStart || readyToShowAds) return;
    _timer += Time().deltaTime;
    if (_timer >= showAdsTime) readyToShowAds = true;
}

void AdsCounter::OnGameEvent(GameEventState gameEventState) {
    if (!readyToShowAds) return;
    // Once per matching entry: a list that names an event twice shows twice.
    for (GameEventState trigger : adsTriggerGameEvents)
        if (trigger == gameEventState) Invoke(kShowAdsMethod, 0.0f, [this] { ShowAds(); });
}

void AdsCounter::ShowAds() {
    readyToShowAds = false;
    _timer = 0.0f;
    Debug::Log("Reklam gösteriliyor...");
    if (interstitialScript) interstitialScript->ShowInterstitial();
}
