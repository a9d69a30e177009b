/*
 * Lists the save stores the shared tests can run against, built once on first call.
 */
#include "tests/platform/SaveStoreBackends.h"

#include "platform/memory/MemorySaveStore.h"
#include "tests/platform/web/WebTestStorage.h"

const std::vector<SaveStoreBackend>& SaveStoreBackends() {
    static const std::vector<SaveStoreBackend> backends = {
        {"Memory", [](const TempSaveDir&) { return std::make_unique<MemorySaveStore>(); }},
        {"Web",
         [](const TempSaveDir&) {
             // Stored items outlive the store object; the second factory skips this clearing to
             // reopen them.
             ClearWebSaveItems();
             return std::make_unique<WebSaveStore>();
         },
         [](const TempSaveDir&) { return std::make_unique<WebSaveStore>(); }},
    };
    return backends;
}
