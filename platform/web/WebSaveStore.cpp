#include "platform/web/WebSaveStore.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "platform/SaveStoreLog.h"
#include "platform/web/WebStorageBridge.h"

namespace {
// A full quota fails every write of every frame; the first few lines say it all.
constexpr int kLoggedWriteFailures = 5;

std::string ItemName(std::string_view key) { return WebSaveStore::kItemPrefix + std::string(key); }
} // namespace

WebSaveStore::WebSaveStore() {
    if (!WebStorageIsPersistent())
        Debug::LogWarning("save store: this browser refuses localStorage (private mode or storage turned off); "
                          "progress lasts until the page is closed. Allow site data to keep it.");
}

std::string WebSaveStore::EncodeItem(const SaveValue& value) {
    return std::string(TypeName(TypeOf(value))) + ":" + FormatSaveValue(value);
}

std::optional<SaveValue> WebSaveStore::DecodeItem(std::string_view item, std::string& why) {
    const std::size_t colon = item.find(':');
    if (colon == std::string_view::npos) {
        why = "no \"type:\" in front of the value";
        return std::nullopt;
    }
    const std::string_view typeName = item.substr(0, colon);
    const std::optional<SaveValueType> type = TypeFromName(typeName);
    if (!type) {
        why = "unknown type \"" + std::string(typeName) + "\"";
        return std::nullopt;
    }
    std::string error;
    std::optional<SaveValue> value = ParseSaveValue(item.substr(colon + 1), type, error);
    if (!value) why = error;
    return value;
}

void WebSaveStore::SetValue(std::string_view key, const SaveValue& value) {
    if (!WebStorageSet(ItemName(key), EncodeItem(value))) {
        if (++_writeFailures <= kLoggedWriteFailures)
            Debug::LogWarning("save store: the browser refused to store key \"" + std::string(key) +
                              "\" (storage full?); the game goes on, free site data to keep saving");
        return;
    }
    // Once per page: every later write would otherwise cost a second storage access.
    if (!_markedWritten) _markedWritten = WebStorageSet(kWrittenMarker, "1");
}

WebSaveStore::ReadResult WebSaveStore::ReadStored(std::string_view key, SaveValue& value, std::string& why) {
    const std::optional<std::string> item = WebStorageGet(ItemName(key));
    if (!item) return ReadResult::Absent;
    if (std::optional<SaveValue> decoded = DecodeItem(*item, why)) {
        value = std::move(*decoded);
        return ReadResult::Found;
    }
    // Keep what was there: the next write of this key replaces the item.
    const std::string aside = kCorruptPrefix + std::string(key);
    if (!WebStorageGet(aside)) (void)WebStorageSet(aside, *item);
    why += "; the raw text is kept in \"" + aside + "\"";
    return ReadResult::Unreadable;
}

bool WebSaveStore::HasKey(std::string_view key) { return WebStorageGet(ItemName(key)).has_value(); }

bool WebSaveStore::SaveFileExists() { return WebStorageGet(kWrittenMarker).has_value(); }

std::vector<std::string> WebSaveStore::GetAllKeys() {
    std::vector<std::string> keys = WebStorageNamesWithPrefix(kItemPrefix);
    std::sort(keys.begin(), keys.end()); // std::string compares bytes, as the desktop store sorts
    return keys;
}

void WebSaveStore::DeleteKey(std::string_view key) { WebStorageRemove(ItemName(key)); }
