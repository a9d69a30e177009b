#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/IAnalytics.h"
#include "platform/IHaptics.h"
#include "platform/IRemoteConfig.h"
#include "platform/ISaveStore.h"
#include "platform/ISdkStartup.h"
#include "platform/PlatformScheduler.h"
#include "platform/ads/IAdMediation.h"
#include "platform/simulated/SimulatedRemoteConfig.h"

struct PlatformOptions {
    std::optional<std::string> saveDirOption; // `--save-dir DIR`; else see ResolveSaveDirectory
    // `--remote-config FILE`: the simulated server's document, relative to the working folder.
    std::filesystem::path remoteConfigFile = "assets/config/remote.json";
    double remoteConfigLatencySeconds = 0.5; // a fetch completes this long after it was asked for
    bool remoteConfigFails = false;          // every fetch fails, as without network
    bool inMemory = false;                   // tests: no file at all, nothing survives
    std::uint32_t adSeed = 1;                // the simulated ad network's fills and networks; pass the run's seed
    double adFillRate = 0.9;                 // 0..1: share of ad load requests that get an ad
    double adLoadLatencySeconds = 1.0;       // from an ad load request to its answer
    bool adsCloseWhenFinished = true;        // nobody presses the close control headless; a window sets false
};

// Every platform service of one run, built together so that they share the save
// folder and the pump. The app builds one, hands the interfaces to the game,
// installs `remoteConfig` as RemoteConfig's default instance if it wants one, and
// calls Update once per frame. Owns all of them; destroys them before `scheduler`.
struct PlatformServices {
    std::filesystem::path saveDirectory; // empty when inMemory
    PlatformScheduler scheduler;
    std::unique_ptr<ISaveStore> saveStore;
    std::unique_ptr<IRemoteConfig> remoteConfig;
    std::unique_ptr<IAnalyticsLogger> analytics;
    std::unique_ptr<IAttributionTracker> attribution;
    std::unique_ptr<ISocialSdk> socialSdk;
    std::unique_ptr<IGameAnalyticsSdk> gameAnalytics;
    std::unique_ptr<IPlatformServicesSdk> platformSdk;
    std::unique_ptr<IHaptics> haptics;
    std::unique_ptr<IAdMediation> ads;

    // The frame pump: delivers the SDKs' completions due at `nowSeconds`.
    void Update(double nowSeconds) { scheduler.Update(nowSeconds); }
};

// The desktop and headless set: SQLite saves (or memory), simulated SDKs writing
// analytics.jsonl, attribution.jsonl, social.jsonl, game_analytics.jsonl and ads.jsonl into
// the save folder, counting haptics.
[[nodiscard]] std::unique_ptr<PlatformServices> CreateLocalPlatformServices(const PlatformOptions& options);

// The services simulated on every platform (remote configuration, analytics, attribution,
// social, game analytics, platform SDK, ads), writing their logs and the activated remote
// values into logFolder; an empty folder keeps them in memory. Each platform's
// CreateLocalPlatformServices adds its own save store and haptics.
// keptRemoteValues, when given, keeps the activated remote values instead of the folder.
void AddSimulatedServices(PlatformServices& services, const PlatformOptions& options,
                          const std::filesystem::path& logFolder,
                          std::optional<RemoteConfigKeptText> keptRemoteValues = std::nullopt);
