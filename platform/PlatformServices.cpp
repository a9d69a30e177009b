/*
 * Builds one run's services, the save store first because its folder decides where the simulated
 * SDKs write.
 */
#include "platform/PlatformServices.h"

#include "platform/SavePaths.h"
#include "platform/memory/MemorySaveStore.h"
#include "platform/simulated/CountingHaptics.h"
#include "platform/sqlite/SqliteSaveStore.h"

std::unique_ptr<PlatformServices> CreateLocalPlatformServices(const PlatformOptions& options) {
    auto services = std::make_unique<PlatformServices>();
    if (options.inMemory) {
        services->saveStore = std::make_unique<MemorySaveStore>();
    } else {
        // Only this branch sets saveDirectory. In memory it stays empty, which tells
        // AddSimulatedServices to keep its logs in memory too.
        services->saveDirectory = ResolveSaveDirectory(options.saveDirOption);
        services->saveStore = std::make_unique<SqliteSaveStore>(services->saveDirectory / kSaveDatabaseFileName);
    }
    services->haptics = std::make_unique<CountingHaptics>();
    AddSimulatedServices(*services, options, services->saveDirectory);
    return services;
}
