#include "platform/PlatformServices.h"

#include "platform/memory/MemorySaveStore.h"
#include "platform/web/WebHaptics.h"
#include "platform/web/WebSaveStore.h"
#include "platform/web/WebStorageBridge.h"

namespace {
// The activated remote values, in one item beside the saves, so a reload starts from them.
constexpr const char* kRemoteConfigItem = "PocketClinic.remote_config";
} // namespace

// The browser's set, under the desktop's name so that GameHost builds either one: saves
// in localStorage, haptics through the vibration call, and the same simulated SDKs. The
// remote configuration document and the ad network's settings come with the page (the
// packed assets); the activated remote values are kept in localStorage like the saves; the
// SDK logs have no folder to go to, so they stay in memory.
std::unique_ptr<PlatformServices> CreateLocalPlatformServices(const PlatformOptions& options) {
    auto services = std::make_unique<PlatformServices>();
    if (options.inMemory)
        services->saveStore = std::make_unique<MemorySaveStore>();
    else
        services->saveStore = std::make_unique<WebSaveStore>();
    services->haptics = std::make_unique<WebHaptics>();
    std::optional<RemoteConfigKeptText> kept;
    if (!options.inMemory)
        kept = RemoteConfigKeptText{"localStorage item \"" + std::string(kRemoteConfigItem) + "\"",
                                    [] { return WebStorageGet(kRemoteConfigItem); },
                                    [](const std::string& text) { return WebStorageSet(kRemoteConfigItem, text); }};
    AddSimulatedServices(*services, options, {}, std::move(kept));
    return services;
}
