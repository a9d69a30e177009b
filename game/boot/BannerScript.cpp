/*
 * Sets up the banner on Awake and shows it on Start. Without a mediation service the pointer stays
 * null, and showing, hiding and destroying then skip their calls to it.
 */
#include "game/boot/BannerScript.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/boot/AdRevenueReport.h"
#include "game/core/Multicast.h"
#include "platform/IAnalytics.h"
#include "platform/ads/AdSettings.h"

BannerScript::BannerScript() : bannerAdUnitId(AdSettings::BannerAdUnitId) {}

void BannerScript::InitializeBannerAds() {
    _mediation = GetWorld().Service<IAdMediation>();
    _attribution = GetWorld().Service<IAttributionTracker>();
    if (!_mediation) {
        Debug::LogWarning(
            "{}: no ad mediation service in this run, so no banner (the app sets IAdMediation on the world)", Name());
        return;
    }
    AdCallbacks callbacks;
    // _attribution is read through this when an impression is paid, not copied here; a null one is
    // handled inside ReportAdRevenue.
    callbacks.onRevenuePaid = ListenerOf(this, [this](const AdInfo& ad) { ReportAdRevenue(_attribution, ad); });
    _subscription = _mediation->Subscribe(bannerAdUnitId, std::move(callbacks));
    _mediation->CreateBanner(bannerAdUnitId, BannerPosition::BottomCenter);
    _mediation->SetBannerBackgroundColor(bannerAdUnitId, AdColor{1.0f, 1.0f, 1.0f, 1.0f});
}

void BannerScript::ShowBanner() {
    if (_mediation) _mediation->ShowBanner(bannerAdUnitId);
}

void BannerScript::HideBanner() {
    if (_mediation) _mediation->HideBanner(bannerAdUnitId);
}

void BannerScript::OnDestroy() {
    if (_mediation && _subscription) _mediation->Unsubscribe(_subscription);
    // Zero marks no subscription, so a repeated call does not unsubscribe twice.
    _subscription = 0;
}
