#include "platform/web/WebSaveStore.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "platform/SaveStoreLog.h"
#include "platform/web/WebStorageBridge.h"

namespace {
// A full quota fails every write of every frame; the first few lines say it all.
constexpr int kLoggedWriteFailures = 5;

std::string ItemName(std::string_view key) { return WebSaveStore::kItemPrefix + std::string(key); }
} // namespace

WebSaveStore::WebSaveStore() {
    if (!WebStorageIsPersistent()) {
        Debug::LogWarning("save store: {}; progress lasts until the page is closed. Allow site data to keep it.",
                          SaveTroubleText(SaveTrouble::StorageBlocked));
        NoteTrouble(SaveTrouble::StorageBlocked, "localStorage refused");
        return;
    }
    // Storage that reads but refuses a write still holds the player's save: it is read, and
    // the notice says why nothing new is kept.
    if (const SaveTrouble refused = WebStorageOpenTrouble(); refused != SaveTrouble::None) {
        Debug::LogWarning(
            "save store: {}; the saved game is read, new progress is not saved until the browser has room",
            SaveTroubleText(refused));
        NoteTrouble(refused, "a probe write to localStorage was refused");
    }
    ReplayJournal();
}

void WebSaveStore::ReplayJournal() {
    const std::optional<std::string> journal = WebStorageGet(kJournal);
    if (!journal) return;
    const nlohmann::json items = nlohmann::json::parse(*journal, nullptr, false);
    if (!items.is_object()) {
        Debug::LogWarning("save store: the journal of an interrupted save cannot be read; it is kept as \"{}journal\" "
                          "and the save stays as it was before that change",
                          kCorruptPrefix);
        (void)WebStorageSet(std::string(kCorruptPrefix) + "journal", *journal);
        WebStorageRemove(kJournal);
        return;
    }
    _unfinished = items;
    if (!ApplyJournal()) {
        // A full storage refused part of it: the journal stays for the next start, and this
        // page reads the change from it meanwhile.
        Debug::LogWarning("save store: a save that was cut short could not be finished (the browser refused a write); "
                          "it is kept and finished on a later start");
        return;
    }
    Debug::Log("save store: finished a save that was cut short ({} values)", items.size());
}

bool WebSaveStore::ApplyJournal() {
    bool whole = true;
    for (const auto& [name, text] : _unfinished.items())
        if (text.is_string())
            whole = WebStorageSet(name, text.get<std::string>()) && whole;
        else
            WebStorageRemove(name);
    if (!whole) return false;
    WebStorageRemove(kJournal);
    _unfinished = nlohmann::json::object();
    return true;
}

void WebSaveStore::MarkWritten() {
    // Once per page: every later write would otherwise cost a second storage access.
    if (!_markedWritten) _markedWritten = WebStorageSet(kWrittenMarker, "1");
}

bool WebSaveStore::StoreItem(std::string_view key, const std::string& name, const std::string& text) {
    const SaveTrouble refused = WebStorageWrite(name, text);
    if (refused == SaveTrouble::None) {
        // A full storage takes a write that needs no room (the same length again); the trouble
        // ends only when there is room for more.
        const SaveTrouble trouble = Health().trouble;
        const bool wasFull = trouble == SaveTrouble::QuotaFull || trouble == SaveTrouble::PrivateMode;
        if (WebStorageIsPersistent() && (!wasFull || WebStorageRoomCheck() == SaveTrouble::None)) NoteSaved();
        return true;
    }
    NoteWriteFailure(refused, "localStorage refused \"" + name + "\"");
    if (++_loggedFailures <= kLoggedWriteFailures)
        Debug::LogWarning(
            "save store: the browser refused to store key \"{}\" ({}); the game goes on, free site data to keep saving",
            key, SaveTroubleText(refused));
    return false;
}

bool WebSaveStore::CommitStored() {
    auto pending = std::move(_pending);
    _pending.clear();
    if (pending.empty()) return Health().Saving();
    // A journal still waiting for room takes this change in: replayed at the next start,
    // it must not bring back an older value of a key written since.
    nlohmann::json items = _unfinished;
    for (const auto& [key, value] : pending) items[ItemName(key)] = value ? nlohmann::json(EncodeItem(*value)) : nullptr;
    // The journal first: once it is stored the change is whole, whatever happens next.
    if (!StoreItem(pending.begin()->first, kJournal, items.dump())) return false;
    const bool wasUnfinished = !_unfinished.empty();
    _unfinished = std::move(items);
    if (!ApplyJournal() && !wasUnfinished)
        Debug::LogWarning("save store: the browser refused part of a save; it is kept whole in \"{}\" and finished "
                          "when there is room",
                          kJournal);
    MarkWritten();
    if (!WebStorageIsPersistent()) {
        NoteWriteFailure(Health().Saving() ? SaveTrouble::StorageBlocked : Health().trouble, "page-lifetime storage");
        return false;
    }
    return true;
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

bool WebSaveStore::WriteStored(std::string_view key, const SaveValue& value) {
    if (InTransaction()) {
        _pending.insert_or_assign(std::string(key), value);
        return true; // reads answer from the open transaction
    }
    if (!_unfinished.empty()) {
        _pending.insert_or_assign(std::string(key), value);
        (void)CommitStored(); // joins the unfinished journal
        return false;         // the journal may or may not have taken it: read it back
    }
    if (!StoreItem(key, ItemName(key), EncodeItem(value))) return false;
    MarkWritten();
    if (!WebStorageIsPersistent())
        NoteWriteFailure(Health().Saving() ? SaveTrouble::StorageBlocked : Health().trouble, "page-lifetime storage");
    return true; // page-lifetime storage still answers it for this page
}

WebSaveStore::ReadResult WebSaveStore::ReadStored(std::string_view key, SaveValue& value, std::string& why) {
    if (auto it = _pending.find(key); it != _pending.end()) {
        if (!it->second) return ReadResult::Absent;
        value = *it->second;
        return ReadResult::Found;
    }
    std::optional<std::string> item;
    if (const auto it = _unfinished.find(ItemName(key)); it != _unfinished.end()) {
        if (!it->is_string()) return ReadResult::Absent;
        item = it->get<std::string>();
    } else {
        item = WebStorageGet(ItemName(key));
    }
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

bool WebSaveStore::HasStored(std::string_view key) {
    if (auto it = _pending.find(key); it != _pending.end()) return it->second.has_value();
    if (const auto it = _unfinished.find(ItemName(key)); it != _unfinished.end()) return it->is_string();
    return WebStorageGet(ItemName(key)).has_value();
}

bool WebSaveStore::SaveFileExists() {
    return (!_pending.empty() && InTransaction()) || WebStorageGet(kWrittenMarker).has_value();
}

std::vector<std::string> WebSaveStore::GetAllKeys() {
    std::vector<std::string> keys = WebStorageNamesWithPrefix(kItemPrefix);
    const std::string_view prefix(kItemPrefix);
    for (const auto& [name, text] : _unfinished.items()) {
        const std::string key = name.substr(prefix.size());
        const auto it = std::find(keys.begin(), keys.end(), key);
        if (text.is_string() && it == keys.end()) keys.push_back(key);
        if (!text.is_string() && it != keys.end()) keys.erase(it);
    }
    for (const auto& [key, value] : _pending) {
        const auto it = std::find(keys.begin(), keys.end(), key);
        if (value && it == keys.end()) keys.push_back(key);
        if (!value && it != keys.end()) keys.erase(it);
    }
    std::sort(keys.begin(), keys.end()); // std::string compares bytes, as the desktop store sorts
    return keys;
}

void WebSaveStore::DeleteStored(std::string_view key) {
    if (InTransaction() || !_unfinished.empty()) {
        _pending.insert_or_assign(std::string(key), std::nullopt);
        if (!InTransaction()) (void)CommitStored(); // joins the unfinished journal
        return;
    }
    WebStorageRemove(ItemName(key));
}
