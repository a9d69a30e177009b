#pragma once
#include <map>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/TypedSaveStore.h"

// The save store of the browser build: the page's localStorage, one item per key.
// An item is named kItemPrefix + the key the desktop store uses, and holds
// "<type>:<text>" with the type names and text forms of SaveValue.h, so a value
// reads back with the same type rules as SQLite. localStorage writes are
// synchronous and survive a reload, so every Set is durable when it returns.
//
// An item that cannot be read (unknown type, text that is not of its type) is
// copied once to kCorruptPrefix + key before anything replaces it, reads as the
// default with one log line, and nothing else is touched. Where the browser refuses
// storage (private mode, quota) the values live in the page for this run only, and
// the log and Health() say so.
//
// A transaction keeps its writes here until the commit, which stores them all in one
// journal item first (one setItem, so it is there whole or not at all), then applies
// them and removes the journal. A journal found at start is a commit that was cut
// short: it is applied again, so the change lands whole. Where the browser refuses one
// of the items (a full quota) the journal stays: reads answer from it, every later
// write joins it, and it is applied again at the next commit or start. Main thread only.
class WebSaveStore final : public TypedSaveStore {
public:
    static constexpr const char* kItemPrefix = "PocketClinic/";
    static constexpr const char* kCorruptPrefix = "PocketClinic.corrupt/";
    static constexpr const char* kWrittenMarker = "PocketClinic.written"; // set by the first write ever
    static constexpr const char* kJournal = "PocketClinic.journal";        // a commit being applied

    WebSaveStore();

    [[nodiscard]] bool SaveFileExists() override;
    [[nodiscard]] std::vector<std::string> GetAllKeys() override;
    [[nodiscard]] std::string ProductName() const override { return "browser localStorage save store"; }

    // The item text for a value ("int:50", "int_list:[1,2]"), and back; public for tests.
    [[nodiscard]] static std::string EncodeItem(const SaveValue& value);
    // Nullopt with `why` filled when the text is not an item this store wrote.
    [[nodiscard]] static std::optional<SaveValue> DecodeItem(std::string_view item, std::string& why);

private:
    ReadResult ReadStored(std::string_view key, SaveValue& value, std::string& why) override;
    [[nodiscard]] bool HasStored(std::string_view key) override;
    bool WriteStored(std::string_view key, const SaveValue& value) override;
    void DeleteStored(std::string_view key) override;
    void BeginStored() override {}
    bool CommitStored() override;
    void RollbackStored() override { _pending.clear(); }
    // Stores one item; a refusal is counted, and logged the first few times.
    bool StoreItem(std::string_view key, const std::string& name, const std::string& text);
    void ReplayJournal();
    // Applies _unfinished item by item; true when every item went in and the journal is gone.
    bool ApplyJournal();
    void MarkWritten();

    // The open transaction's writes by key; nullopt is a deletion.
    std::map<std::string, std::optional<SaveValue>, std::less<>> _pending;
    // The stored journal not yet applied (item name to text, null for a deletion); empty
    // when there is none.
    nlohmann::json _unfinished = nlohmann::json::object();
    int _loggedFailures = 0;     // refused writes logged so far; only the first few are
    bool _markedWritten = false; // kWrittenMarker stored during this page's life
};
