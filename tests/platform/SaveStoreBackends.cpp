/*
 * Lists a memory and an SQLite back-end; the memory entry leaves reopen null, while both SQLite
 * functions open the same saves.db, so a reopened store finds the first one's data.
 */
#include "tests/platform/SaveStoreBackends.h"

#include "platform/memory/MemorySaveStore.h"
#include "platform/sqlite/SqliteSaveStore.h"

const std::vector<SaveStoreBackend>& SaveStoreBackends() {
    static const std::vector<SaveStoreBackend> backends = {
        {"Memory", [](const TempSaveDir&) { return std::make_unique<MemorySaveStore>(); }},
        {"Sqlite", [](const TempSaveDir& dir) { return std::make_unique<SqliteSaveStore>(dir / "saves.db"); },
         [](const TempSaveDir& dir) { return std::make_unique<SqliteSaveStore>(dir / "saves.db"); }},
    };
    return backends;
}
