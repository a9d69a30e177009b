#include "platform/PlatformServices.h"

#include "platform/ads/SimulatedAdMediation.h"
#include "platform/memory/MemorySaveStore.h"
#include "platform/simulated/SimulatedAnalytics.h"
#include "platform/simulated/SimulatedRemoteConfig.h"
#include "platform/simulated/SimulatedSdks.h"
#include "platform/web/WebHaptics.h"
#include "platform/web/WebSaveStore.h"

// The browser's set, under the desktop's name so that GameHost builds either one: saves
// in localStorage, haptics through the vibration call, and the same simulated SDKs. The
// remote configuration document and the ad network's settings come with the page (the
// packed assets); the SDK logs have no folder to go to, so they stay in memory.
std::unique_ptr<PlatformServices> CreateLocalPlatformServices(const PlatformOptions& options) {
    auto services = std::make_unique<PlatformServices>();
    if (options.inMemory)
        services->saveStore = std::make_unique<MemorySaveStore>();
    else
        services->saveStore = std::make_unique<WebSaveStore>();

    SimulatedRemoteConfigOptions remote;
    remote.serverDocument = options.remoteConfigFile;
    remote.latencySeconds = options.remoteConfigLatencySeconds;
    remote.failFetches = options.remoteConfigFails;
    services->remoteConfig = std::make_unique<SimulatedRemoteConfig>(services->scheduler, std::move(remote));

    const PlatformScheduler* clock = &services->scheduler;
    services->analytics = std::make_unique<SimulatedAnalyticsLogger>(std::filesystem::path(), clock);
    services->attribution = std::make_unique<SimulatedAttributionTracker>(std::filesystem::path(), clock);
    services->socialSdk = std::make_unique<SimulatedSocialSdk>(services->scheduler, std::filesystem::path());
    services->gameAnalytics = std::make_unique<SimulatedGameAnalyticsSdk>(std::filesystem::path(), clock);
    services->platformSdk = std::make_unique<SimulatedPlatformServicesSdk>(services->scheduler);
    services->haptics = std::make_unique<WebHaptics>();

    SimulatedAdOptions ads;
    ads.seed = options.adSeed;
    ads.fillRate = options.adFillRate;
    ads.loadLatencySeconds = options.adLoadLatencySeconds;
    ads.closeWhenFinished = options.adsCloseWhenFinished;
    services->ads = std::make_unique<SimulatedAdMediation>(services->scheduler, std::move(ads));
    return services;
}
