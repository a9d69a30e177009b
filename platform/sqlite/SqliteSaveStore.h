#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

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
// starts; nothing is deleted. A file that cannot take writes (a read-only file or
// folder, a full disk) is still read: the store copies what it holds into memory and
// plays on from the copy for this run, says so in the log and in Health(), and leaves
// the file as it was, at its last complete transaction. Before the first write over a
// key whose value could not be read, the whole store is copied aside to
// "<stem>.damaged-<local time>.db", so nothing the key held is lost.
// Owns its connection; main thread only.
class SqliteSaveStore final : public TypedSaveStore {
public:
    explicit SqliteSaveStore(std::filesystem::path databaseFile);
    ~SqliteSaveStore() override;
    SqliteSaveStore(const SqliteSaveStore&) = delete;
    SqliteSaveStore& operator=(const SqliteSaveStore&) = delete;

    [[nodiscard]] bool SaveFileExists() override;
    [[nodiscard]] std::vector<std::string> GetAllKeys() override;
    [[nodiscard]] std::string ProductName() const override { return "SQLite save store"; }

    [[nodiscard]] const std::filesystem::path& DatabaseFile() const { return _file; }
    // True when no file could be used and values only live until this object dies.
    [[nodiscard]] bool IsMemoryFallback() const { return _memoryFallback; }

private:
    struct PendingWrite {
        std::string key;
        std::optional<SaveValue> value; // nullopt: a deletion
    };

    bool EnsureOpen(bool create);
    bool CheckExistingFile(std::string& error, bool& corrupt, bool& checked) const;
    bool OpenFile(bool create, std::string& error, bool& corrupt, int& code);
    bool PrepareConnection(std::string& error, int& code);
    // Plays on from memory, starting from what the file holds if it can be read.
    bool SwitchToMemoryCopy(SaveTrouble trouble, const std::string& why, bool readFile = true);
    bool CopyFileInto(sqlite3* target, std::string& error) const;
    void WriteFailed(std::string_view key, int code, const std::string& error);
    int Upsert(std::string_view key, const SaveValue& value, std::string& error);
    int Delete(std::string_view key, std::string& error);
    void CopyAsideBeforeOverwrite(std::string_view key);
    void BeginStored() override;
    bool CommitStored() override;
    void RollbackStored() override;
    void Close();
    void MoveAsideAndRestart(const std::string& why);
    void CheckForCorruption(int code);
    ReadResult ReadStored(std::string_view key, SaveValue& value, std::string& why) override;
    [[nodiscard]] bool HasStored(std::string_view key) override;
    bool WriteStored(std::string_view key, const SaveValue& value) override;
    void DeleteStored(std::string_view key) override;
    // True when `key`'s write (or, with no value, its deletion) was kept for the commit
    // because the open transaction already failed.
    bool HoldBackFromFailedTransaction(std::string_view key, const std::optional<SaveValue>& value);
    // Another connection (a developer's `clinic saves set` while the game runs) committed
    // since the last look; looked at no more often than kOutsideLookSeconds.
    [[nodiscard]] bool ChangedElsewhere() override;
    // The file's change count as another connection's commit moves it; nullopt if unknown.
    [[nodiscard]] std::optional<std::int64_t> DataVersion();

    std::filesystem::path _file;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _select = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    sqlite3_stmt* _keys = nullptr;
    sqlite3_stmt* _dataVersion = nullptr;
    std::optional<std::int64_t> _seenDataVersion;            // the file's data version at the last look
    std::chrono::steady_clock::time_point _nextOutsideLook{}; // the next look is due from then on
    bool _memoryFallback = false;
    bool _fallbackWritten = false; // in the memory fall-back: something was saved this run
    bool _corruptionSeen = false;  // a statement reported a damaged file; recover after it
    int _loggedFailures = 0;       // failed writes logged so far; only the first few are
    std::vector<PendingWrite> _pending; // the open transaction's writes, replayed if the file refuses them
    bool _transactionFailed = false;    // a write of the open transaction did not reach the file
    int _transactionCode = 0;           // its SQLite result code
    std::string _transactionError;
    std::vector<std::string> _unreadableKeys; // read as unreadable; copy the store aside before overwriting
    bool _damagedCopyKept = false;            // that copy exists for this run
};
