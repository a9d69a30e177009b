/*
 * Loads a full-screen ad and keeps trying after failures. Initialize subscribes and makes the
 * first request; a failed load raises retryAttempt and schedules another request after a growing
 * delay, a successful one resets the count, and a failed display requests again at once.
 */
#include "game/boot/FullScreenAdScript.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/boot/AdRevenueReport.h"
#include "game/core/Multicast.h"
#include "platform/IAnalytics.h"

float FullScreenAdScript::RetryDelaySeconds(int retryAttempt) {
    // The cap keeps a long outage at one request a minute instead of never again.
    constexpr int kLongestExponent = 6;
    // Doubles per attempt: 1 gives 2 s, 3 gives 8 s, and 6 or more gives 64 s.
    return std::exp2(static_cast<float>(std::clamp(retryAttempt, 0, kLongestExponent)));
}

bool FullScreenAdScript::Initialize(AdCallbacks own, std::string_view attemptEvent) {
    World& world = GetWorld();
    _mediation = world.Service<IAdMediation>();
    _analytics = world.Service<IAnalyticsLogger>();
    _attribution = world.Service<IAttributionTracker>();
    if (!_mediation) {
        Debug::LogWarning("{}: no ad mediation service in this run, so ad unit {} is never loaded (the app sets "
                          "IAdMediation on the world)",
                          Name(), adUnitId);
        return false;
    }
    AdCallbacks callbacks = std::move(own);
    // These four assignments replace whatever the caller put in the same slots of own; its other
    // callbacks are kept.
    callbacks.onLoaded = ListenerOf(this, [this](const AdInfo&) { OnAdLoaded(); });
    callbacks.onLoadFailed = ListenerOf(this, [this](const std::string&, const AdError&) { OnAdLoadFailed(); });
    callbacks.onDisplayFailed = ListenerOf(this, [this](const AdInfo&, const AdError&) { RequestLoad(); });
    callbacks.onRevenuePaid = ListenerOf(this, [this](const AdInfo& ad) { ReportAdRevenue(_attribution, ad); });
    // Subscribing comes before RequestLoad so that the outcome of the first load finds its
    // handlers in place.
    _subscription = _mediation->Subscribe(adUnitId, std::move(callbacks));
    RequestLoad();
    if (_analytics) _analytics->LogEvent(attemptEvent);
    return true;
}

void FullScreenAdScript::OnAdLoaded() { retryAttempt = 0; }

void FullScreenAdScript::OnAdLoadFailed() {
    ++retryAttempt;
    Invoke(_loadMethodName, RetryDelaySeconds(retryAttempt), [this] { RequestLoad(); });
}

void FullScreenAdScript::OnDestroy() {
    if (_mediation && _subscription) _mediation->Unsubscribe(_subscription);
    _subscription = 0;
}
