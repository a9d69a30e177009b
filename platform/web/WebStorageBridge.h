#pragma once
#include <optional>
#include <string>
#include <vector>

// The few localStorage calls the save store needs, in JavaScript through EM_JS.
// Every call catches the browser's exceptions: a refused write returns false, and
// storage that cannot be opened at all is replaced by a page-lifetime map.

// False when the page has no usable localStorage and values last for this run only.
[[nodiscard]] bool WebStorageIsPersistent();
[[nodiscard]] std::optional<std::string> WebStorageGet(const std::string& name);
[[nodiscard]] bool WebStorageSet(const std::string& name, const std::string& text);
void WebStorageRemove(const std::string& name);
// Names of every item that starts with prefix, prefix removed, in no particular order.
[[nodiscard]] std::vector<std::string> WebStorageNamesWithPrefix(const std::string& prefix);
