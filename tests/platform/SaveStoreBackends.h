#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/ISaveStore.h"
#include "tests/support/TempSaveDir.h"

// One save-store back-end the contract tests run against: each platform's test build
// lists its own (SaveStoreBackends.cpp on the desktop, web/ in the browser build).
struct SaveStoreBackend {
    const char* name;
    // A new, empty store; a store kept in files puts them under the folder.
    std::function<std::unique_ptr<ISaveStore>(const TempSaveDir&)> make;
    // A second store over what the first one left (the next start of the game), or null for a
    // back-end whose values die with the store.
    std::function<std::unique_ptr<ISaveStore>(const TempSaveDir&)> reopen = nullptr;
};

[[nodiscard]] const std::vector<SaveStoreBackend>& SaveStoreBackends();
