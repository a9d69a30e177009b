#pragma once
#include <filesystem>

#include "platform/TypedSaveStore.h"

struct sqlite3;
struct sqlite3_stmt;

// The save store of the desktop and headless builds: one SQLite database file
// (normally <save dir>/saves.db), one row per key. WAL journal with
// synchronous=NORMAL: every write is its own committed statement, which reaches
// the operating system before the call returns, so it survives the process being
// killed (not necessarily a power cut, which may lose the last few writes but
// never corrupts the file). A write costs microseconds, not an fsync.
//
// The file is created by the first write, so SaveFileExists() is false until
// something has been saved. A file that is not a readable database is moved aside
// to "<stem>.corrupt-<local time>.db" (with its -wal and -shm) and a new store
// starts; nothing is deleted. If no file can be used at all (an unwritable
// folder, say) the store keeps its values in memory for this run and says so in
// the log. Owns its connection; main thread only.
class SqliteSaveStore final : public TypedSaveStore {
public:
    explicit SqliteSaveStore(std::filesystem::path databaseFile);
    ~SqliteSaveStore() override;
    SqliteSaveStore(const SqliteSaveStore&) = delete;
    SqliteSaveStore& operator=(const SqliteSaveStore&) = delete;

    void SetValue(std::string_view key, const SaveValue& value) override;

    [[nodiscard]] bool HasKey(std::string_view key) override;
    [[nodiscard]] bool SaveFileExists() override;
    [[nodiscard]] std::vector<std::string> GetAllKeys() override;
    void DeleteKey(std::string_view key) override;

    [[nodiscard]] std::string ProductName() const override { return "SQLite save store"; }

    [[nodiscard]] const std::filesystem::path& DatabaseFile() const { return _file; }
    // True when no file could be used and values only live until this object dies.
    [[nodiscard]] bool IsMemoryFallback() const { return _memoryFallback; }

private:
    bool EnsureOpen(bool create);
    bool CheckExistingFile(std::string& error, bool& corrupt, bool& checked) const;
    bool OpenFile(bool create, std::string& error, bool& corrupt);
    bool OpenMemoryFallback();
    void Close();
    void MoveAsideAndRestart(const std::string& why);
    void CheckForCorruption(int code);
    ReadResult ReadStored(std::string_view key, SaveValue& value, std::string& why) override;

    std::filesystem::path _file;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _select = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    sqlite3_stmt* _keys = nullptr;
    bool _memoryFallback = false;
    bool _fallbackWritten = false; // in the memory fall-back: something was saved this run
    bool _corruptionSeen = false;  // a statement reported a damaged file; recover after it
    int _writeFailures = 0;        // failed writes so far; only the first few are logged
};
