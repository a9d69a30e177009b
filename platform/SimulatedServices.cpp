/*
 * Fills the service set with simulated back-ends, turning the platform options into each one's
 * settings. They all work from the scheduler inside that same set, and those that write a file get
 * a path in the log folder.
 */
#include "platform/PlatformServices.h"

#include "platform/SavePaths.h"
#include "platform/ads/SimulatedAdMediation.h"
#include "platform/simulated/SimulatedAnalytics.h"
#include "platform/simulated/SimulatedRemoteConfig.h"
#include "platform/simulated/SimulatedSdks.h"

void AddSimulatedServices(PlatformServices& services, const PlatformOptions& options,
                          const std::filesystem::path& logFolder,
                          std::optional<RemoteConfigKeptText> keptRemoteValues) {
    // An empty folder must give an empty path: joining it with "ads.jsonl" would name a file in
    // the working directory instead.
    auto inFolder = [&](const char* name) { return logFolder.empty() ? std::filesystem::path() : logFolder / name; };

    SimulatedRemoteConfigOptions remote;
    remote.serverDocument = options.remoteConfigFile;
    remote.keptValuesFile = inFolder(kActivatedRemoteConfigFileName);
    // Moved, not copied: keptRemoteValues is not to be read after this line.
    remote.keptText = std::move(keptRemoteValues);
    remote.latencySeconds = options.remoteConfigLatencySeconds;
    remote.failFetches = options.remoteConfigFails;
    services.remoteConfig = std::make_unique<SimulatedRemoteConfig>(services.scheduler, std::move(remote));

    // Points at the scheduler inside `services` itself, not at a copy, so it is valid only while
    // that object stays where it is.
    const PlatformScheduler* clock = &services.scheduler;
    services.analytics = std::make_unique<SimulatedAnalyticsLogger>(inFolder("analytics.jsonl"), clock);
    services.attribution = std::make_unique<SimulatedAttributionTracker>(inFolder("attribution.jsonl"), clock);
    services.socialSdk = std::make_unique<SimulatedSocialSdk>(services.scheduler, inFolder("social.jsonl"));
    services.gameAnalytics = std::make_unique<SimulatedGameAnalyticsSdk>(inFolder("game_analytics.jsonl"), clock);
    services.platformSdk = std::make_unique<SimulatedPlatformServicesSdk>(services.scheduler);

    SimulatedAdOptions ads;
    ads.seed = options.adSeed;
    ads.fillRate = options.adFillRate;
    ads.loadLatencySeconds = options.adLoadLatencySeconds;
    ads.closeWhenFinished = options.adsCloseWhenFinished;
    ads.logFile = inFolder("ads.jsonl");
    services.ads = std::make_unique<SimulatedAdMediation>(services.scheduler, std::move(ads));
}
