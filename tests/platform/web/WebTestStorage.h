#pragma once
#include <string>

#include "platform/web/WebSaveStore.h"
#include "platform/web/WebStorageBridge.h"

// A localStorage for Node, which has none (WebTestStorage.cpp); does nothing in a browser.
void InstallTestLocalStorage();
// A storage already holding itemsStored items of about a hundred characters, whose quota
// FreezeTestStorageQuota sets to what it holds then; blocked: one the page cannot reach at all.
void InstallRefusingLocalStorage(int itemsStored, bool blocked);
void FreezeTestStorageQuota();
// The quota of that storage set to what it holds now plus this many characters (names and values).
void SetTestStorageRoom(int characters);
// Back to an empty, unlimited storage for the next test.
void ResetTestLocalStorage();

// Every item the web store may have left, so that the next store starts on an empty page.
inline void ClearWebSaveItems() {
    InstallTestLocalStorage();
    for (const char* prefix : {WebSaveStore::kItemPrefix, WebSaveStore::kCorruptPrefix})
        for (const std::string& name : WebStorageNamesWithPrefix(prefix)) WebStorageRemove(prefix + name);
    WebStorageRemove(WebSaveStore::kWrittenMarker);
    WebStorageRemove(WebSaveStore::kJournal);
}
