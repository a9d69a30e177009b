#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/SaveHealth.h"

// The few localStorage calls the save store needs, in JavaScript through EM_JS.
// Every call catches the browser's exceptions: a refused write says why, and storage the
// page cannot even read is replaced by a page-lifetime map. Storage that reads but refuses
// writes (a full quota) stays in use, so the player's save is still read.

// False when the page cannot reach localStorage at all and values last for this run only.
[[nodiscard]] bool WebStorageIsPersistent();
// What a probe write found when the storage opened: None, QuotaFull, PrivateMode (a quota
// error with nothing stored: the browser gives the site no room) or StorageBlocked.
[[nodiscard]] SaveTrouble WebStorageOpenTrouble();
// The same check again: a small write that needs room, removed at once.
[[nodiscard]] SaveTrouble WebStorageRoomCheck();
[[nodiscard]] std::optional<std::string> WebStorageGet(const std::string& name);
// None when stored, else why the browser refused it (QuotaFull, PrivateMode, StorageBlocked).
[[nodiscard]] SaveTrouble WebStorageWrite(const std::string& name, const std::string& text);
[[nodiscard]] bool WebStorageSet(const std::string& name, const std::string& text);
void WebStorageRemove(const std::string& name);
// Names of every item that starts with prefix, prefix removed, in no particular order.
[[nodiscard]] std::vector<std::string> WebStorageNamesWithPrefix(const std::string& prefix);
