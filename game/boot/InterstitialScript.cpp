/*
 * Connects the interstitial calls of the mediation service to the load and retry cycle in the base
 * class. Closing an ad requests the next one.
 */
#include "game/boot/InterstitialScript.h"

#include "game/core/Multicast.h"
#include "platform/IAnalytics.h"
#include "platform/ads/AdSettings.h"

InterstitialScript::InterstitialScript() : FullScreenAdScript(AdSettings::InterstitialAdUnitId, kLoadMethod) {}

void InterstitialScript::InitializeInterstitialAds() {
    AdCallbacks own;
    own.onHidden = ListenerOf(this, [this](const AdInfo&) {
        if (Analytics()) Analytics()->LogEvent("Int_watched");
        RequestLoad();
    });
    Initialize(std::move(own), "inter_attempt");
}

void InterstitialScript::RequestLoad() {
    if (Mediation()) Mediation()->LoadInterstitial(adUnitId);
}

bool InterstitialScript::ShowInterstitial() {
    // Readiness is asked on each call, because a load may still be running or waiting for its
    // retry.
    if (!Mediation() || !Mediation()->IsInterstitialReady(adUnitId)) return false;
    Mediation()->ShowInterstitial(adUnitId);
    return true;
}
