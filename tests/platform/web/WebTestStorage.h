#pragma once
#include <string>

#include "platform/web/WebSaveStore.h"
#include "platform/web/WebStorageBridge.h"

// A localStorage for Node, which has none (WebTestStorage.cpp); does nothing in a browser.
void InstallTestLocalStorage();

// Every item the web store may have left, so that the next store starts on an empty page.
inline void ClearWebSaveItems() {
    InstallTestLocalStorage();
    for (const char* prefix : {WebSaveStore::kItemPrefix, WebSaveStore::kCorruptPrefix})
        for (const std::string& name : WebStorageNamesWithPrefix(prefix)) WebStorageRemove(prefix + name);
    WebStorageRemove(WebSaveStore::kWrittenMarker);
    WebStorageRemove(WebSaveStore::kJournal);
}
