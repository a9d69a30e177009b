#pragma once
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Component.h"
#include "platform/ads/IAdMediation.h"

class IAnalyticsLogger;
class IAttributionTracker;

// What the interstitial and the rewarded advertisement share: one ad of their unit kept
// loaded at all times. A load failure is retried after 2^min(6, retryAttempt) seconds by a
// delayed call named after the load method; a display failure loads again at once; every
// paid impression is reported to the attribution tracker. The services come from the world
// (the app sets them); without a mediation service the component logs once and stays idle.
// Handlers run inside the platform pump, on the main thread.
class FullScreenAdScript : public Component {
public:
    std::string adUnitId; // 16 hexadecimal characters, from the build settings
    int retryAttempt = 0; // load failures in a row

    // Seconds before the load after the retryAttempt-th failure in a row: 2, 4, ... 64, 64, ...
    [[nodiscard]] static float RetryDelaySeconds(int retryAttempt);

    void OnDestroy() override;

protected:
    FullScreenAdScript(std::string_view adUnit, std::string loadMethodName)
        : adUnitId(adUnit), _loadMethodName(std::move(loadMethodName)) {}

    // Subscribes the shared handlers plus `own` (hidden, reward), requests the first load and
    // sends `attemptEvent`. False when this run has no mediation service.
    bool Initialize(AdCallbacks own, std::string_view attemptEvent);
    virtual void RequestLoad() = 0;

    [[nodiscard]] IAdMediation* Mediation() const { return _mediation; }
    [[nodiscard]] IAnalyticsLogger* Analytics() const { return _analytics; }

private:
    void OnAdLoaded();
    void OnAdLoadFailed();

    std::string _loadMethodName;                 // the name the retry is scheduled under
    IAdMediation* _mediation = nullptr;          // the app's, outlives the scene
    IAnalyticsLogger* _analytics = nullptr;      // may be null: events are then not sent
    IAttributionTracker* _attribution = nullptr; // may be null: revenue is then not reported
    AdSubscriptionId _subscription = 0;
};
