#include "platform/sqlite/SqliteSaveStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>

#include "engine/core/Log.h"
#include "platform/SaveStoreLog.h"

namespace fs = std::filesystem;

namespace {
// Long enough for a developer's `clinic saves` command to finish while the game
// holds the same file; short enough that a stuck lock shows up as a log line.
constexpr int kBusyTimeoutMs = 2000;
// Write failures repeat every frame when the disk is full; the first few say it all.
constexpr int kLoggedWriteFailures = 5;
// How stale a kept read may be when another process writes the file: a developer's edit
// shows within a fraction of a second, and a frame's reads cost no query.
constexpr auto kOutsideLook = std::chrono::milliseconds(200);

constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS save_values("
                                "key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID";

// What a failed open or write means for the player. `fileExists`: a file that is
// there but cannot be opened for writing is a read-only one.
SaveTrouble TroubleOf(int code, bool fileExists) {
    switch (code & 0xff) {
    case SQLITE_FULL: return SaveTrouble::DiskFull;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH: return SaveTrouble::ReadOnly;
    case SQLITE_CANTOPEN: return fileExists ? SaveTrouble::ReadOnly : SaveTrouble::Unavailable;
    default: return SaveTrouble::WriteFailed;
    }
}

// Failures that will not pass by themselves within this run: the store plays on from
// memory. A busy lock (a developer's `clinic saves` holding the file) is not one.
bool IsLastingWriteFailure(int code) {
    switch (code & 0xff) {
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR: return true;
    default: return false;
    }
}

bool IsCorruptionCode(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Runs SQLite's quick integrity check; `result` is its first line, "ok" when sound.
int QuickCheck(sqlite3* db, std::string& result) {
    return sqlite3_exec(
        db, "PRAGMA quick_check",
        [](void* out, int, char** values, char**) {
            auto* text = static_cast<std::string*>(out);
            if (text->empty() && values[0]) *text = values[0];
            return 0;
        },
        &result, nullptr);
}

std::string LocalTimeStamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Resets a cached statement when the call that used it returns, whatever the path.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement) : _statement(statement) {}
    ~StatementUse() {
        sqlite3_reset(_statement);
        sqlite3_clear_bindings(_statement);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* _statement;
};

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (!text) return {};
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

// Binds without copying: every cached statement is reset before the text goes away.
void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    sqlite3_bind_text(statement, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

std::string_view StorageClassName(int storageClass) {
    switch (storageClass) {
    case SQLITE_INTEGER: return "an integer";
    case SQLITE_FLOAT: return "a real";
    case SQLITE_TEXT: return "text";
    case SQLITE_BLOB: return "a blob";
    default: return "null";
    }
}
} // namespace

SqliteSaveStore::SqliteSaveStore(fs::path databaseFile) : _file(std::move(databaseFile)) {
    // Open an existing file now, so that a damaged one is found (and moved aside) at
    // start-up rather than at some later read. A missing file waits for the first write.
    EnsureOpen(false);
}

SqliteSaveStore::~SqliteSaveStore() { Close(); }

void SqliteSaveStore::Close() {
    for (sqlite3_stmt** statement : {&_select, &_upsert, &_delete, &_keys, &_dataVersion}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    if (_db) sqlite3_close_v2(_db);
    _db = nullptr;
    _seenDataVersion.reset(); // a new connection counts afresh
}

bool SqliteSaveStore::CheckExistingFile(std::string& error, bool& corrupt, bool& checked) const {
    corrupt = false;
    checked = false;
    // Look at the header by hand first: SQLite, shown a file that is not a database,
    // may still delete a journal lying beside it when the connection closes.
    std::error_code ec;
    const auto size = fs::file_size(_file, ec);
    if (ec) return true; // let the real open report it
    if (size == 0)
        Debug::LogWarning(
            "save store: {} is empty (0 bytes): it holds no saved progress, so the game starts from the beginning. If "
            "progress was expected, it was lost before this start; look for a copy beside it",
            _file.string());
    if (size > 0) {
        char header[16] = {};
        std::ifstream in(_file, std::ios::binary);
        in.read(header, sizeof header);
        if (!in || std::memcmp(header, "SQLite format 3", sizeof header) != 0) {
            error = "it does not start with the SQLite header";
            corrupt = true;
            return false;
        }
    }
    // Then the pages, through a read-only connection, which can neither repair nor
    // delete anything: a damaged file and its journals must stay as they were found.
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(_file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::string check;
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        rc = QuickCheck(db, check);
    }
    if (rc != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        corrupt = IsCorruptionCode(rc);
    }
    sqlite3_close_v2(db);
    if (rc != SQLITE_OK) return !corrupt; // other trouble: the read-write open checks again
    checked = true;
    if (check == "ok") return true;
    error = "integrity check: " + check;
    corrupt = true;
    return false;
}

bool SqliteSaveStore::OpenFile(bool create, std::string& error, bool& corrupt, int& code) {
    corrupt = false;
    code = SQLITE_OK;
    std::error_code ec;
    bool checkIntegrity = false; // a file made by this open needs no check
    if (fs::exists(_file, ec)) {
        bool checked = false;
        if (!CheckExistingFile(error, corrupt, checked)) {
            code = corrupt ? SQLITE_CORRUPT : SQLITE_CANTOPEN;
            return false;
        }
        checkIntegrity = !checked;
    }
    if (create && _file.has_parent_path()) fs::create_directories(_file.parent_path(), ec);

    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    int rc = sqlite3_open_v2(_file.string().c_str(), &_db, flags, nullptr);
    auto fail = [&](int failCode) {
        error = _db ? sqlite3_errmsg(_db) : sqlite3_errstr(failCode);
        corrupt = IsCorruptionCode(failCode);
        code = failCode;
        Close();
        return false;
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(_db, 1);
    sqlite3_busy_timeout(_db, kBusyTimeoutMs);
    // A file the system lets us read but not write: read it, do not pretend to save.
    if (sqlite3_db_readonly(_db, "main") == 1) {
        error = "the file is read-only";
        return fail(SQLITE_READONLY);
    }

    if (checkIntegrity) {
        std::string check;
        rc = QuickCheck(_db, check);
        if (rc != SQLITE_OK) return fail(rc);
        if (check != "ok") {
            Close();
            error = "integrity check: " + check;
            corrupt = true;
            code = SQLITE_CORRUPT;
            return false;
        }
    }

    std::string journal;
    rc = sqlite3_exec(
        _db, "PRAGMA journal_mode=WAL",
        [](void* out, int, char** values, char**) {
            if (values[0]) *static_cast<std::string*>(out) = values[0];
            return 0;
        },
        &journal, nullptr);
    // WAL needs two files beside the database; where they cannot be made (a read-only
    // folder, a full disk) the file is still read, from a copy, by the caller.
    if (rc != SQLITE_OK) return fail(rc);
    if (journal != "wal")
        Debug::LogWarning("save store: {} cannot use a WAL journal here (got '{}'); saving still works, each write is "
                          "a little slower",
                          _file.string(), journal);
    if (!PrepareConnection(error, code)) {
        corrupt = IsCorruptionCode(code);
        Close();
        return false;
    }
    // What was read while no file was open need not be what this one holds; from here on
    // the file's data version tells.
    ForgetReads();
    _seenDataVersion = DataVersion();
    return true;
}

bool SqliteSaveStore::PrepareConnection(std::string& error, int& code) {
    int rc = SQLITE_OK;
    auto fail = [&](int failCode) {
        error = sqlite3_errmsg(_db);
        code = failCode;
        return false;
    };
    if ((rc = sqlite3_exec(_db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);
    if ((rc = sqlite3_exec(_db, kSchema, nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);

    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&_select, "SELECT type, value FROM save_values WHERE key = ?1"},
        {&_upsert, "INSERT OR REPLACE INTO save_values(key, type, value) VALUES(?1, ?2, ?3)"},
        {&_delete, "DELETE FROM save_values WHERE key = ?1"},
        {&_keys, "SELECT key FROM save_values ORDER BY key"},
        {&_dataVersion, "PRAGMA data_version"},
    };
    for (const auto& [statement, sql] : statements)
        if ((rc = sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr)) != SQLITE_OK)
            return fail(rc);
    return true;
}

bool SqliteSaveStore::CopyFileInto(sqlite3* target, std::string& error) const {
    std::error_code ec;
    if (!fs::exists(_file, ec)) return true; // nothing saved yet: an empty copy is the truth
    // Read-only first; a WAL file in a folder where its index cannot be made is read as
    // an unchanging file instead (what the last checkpoint holds).
    const std::string uris[] = {"file:" + _file.string() + "?mode=ro", "file:" + _file.string() + "?immutable=1"};
    for (const std::string& uri : uris) {
        sqlite3* source = nullptr;
        int rc = sqlite3_open_v2(uri.c_str(), &source, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(source, kBusyTimeoutMs);
            sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
            if (backup) {
                rc = sqlite3_backup_step(backup, -1);
                sqlite3_backup_finish(backup);
                if (rc == SQLITE_DONE) {
                    sqlite3_close_v2(source);
                    return true;
                }
            } else {
                rc = sqlite3_errcode(target);
            }
        }
        error = source ? sqlite3_errmsg(source) : sqlite3_errstr(rc);
        sqlite3_close_v2(source);
    }
    return false;
}

bool SqliteSaveStore::SwitchToMemoryCopy(SaveTrouble trouble, const std::string& why, bool readFile) {
    if (_memoryFallback) return _db != nullptr;
    // Finish with the file first: a copy through our own connection would carry along a
    // transaction the file just refused.
    Close();
    _memoryFallback = true;
    ForgetReads();
    NoteTrouble(trouble, _file.string() + ": " + why);
    int rc = sqlite3_open_v2(":memory:", &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        Debug::LogError("save store: cannot even open an in-memory database ({}); nothing will be saved",
                        sqlite3_errstr(rc));
        Close();
        return false;
    }
    std::string copyError = "not read";
    const bool copied = readFile && CopyFileInto(_db, copyError);
    std::string error;
    int code = SQLITE_OK;
    if (!PrepareConnection(error, code)) {
        Debug::LogError("save store: the in-memory copy cannot be used ({}); nothing will be saved", error);
        Close();
        return false;
    }
    std::error_code ec;
    _fallbackWritten = copied && fs::exists(_file, ec);
    if (!readFile) return true; // the caller has said why
    if (_fallbackWritten)
        Debug::LogError("save store: {} cannot be written ({}): {}. Saved progress is read and the game goes on, but "
                        "nothing more is saved this run. Make the folder writable or free some space, or choose "
                        "another one with --save-dir or CLINIC_SAVE_DIR",
                        _file.string(), why, SaveTroubleText(trouble));
    else
        Debug::LogError(
            "save store: cannot open {} ({}; reading it: {}); progress of this run is kept in memory only and is lost "
            "when the game closes. Make the folder writable, or choose another one with --save-dir or CLINIC_SAVE_DIR",
            _file.string(), why, copyError);
    return true;
}

bool SqliteSaveStore::EnsureOpen(bool create) {
    if (_db) return true;
    if (_memoryFallback) return false; // the fall-back itself failed; already logged
    std::error_code ec;
    if (!create && !fs::exists(_file, ec)) return false;

    std::string error;
    bool corrupt = false;
    int code = SQLITE_OK;
    if (OpenFile(create, error, corrupt, code)) return true;
    if (corrupt) {
        MoveAsideAndRestart(error);
        if (_memoryFallback) return _db != nullptr;
        if (!create || OpenFile(true, error, corrupt, code)) return _db != nullptr;
    }
    return SwitchToMemoryCopy(TroubleOf(code, fs::exists(_file, ec)), error);
}

void SqliteSaveStore::MoveAsideAndRestart(const std::string& why) {
    Close();
    ForgetReads();
    _corruptionSeen = false;
    const fs::path folder = _file.parent_path();
    const std::string stem = _file.stem().string() + ".corrupt-" + LocalTimeStamp();
    fs::path target = folder / (stem + _file.extension().string());
    std::error_code ec;
    for (int n = 2; fs::exists(target, ec); ++n)
        target = folder / (stem + "-" + std::to_string(n) + _file.extension().string());

    fs::rename(_file, target, ec);
    if (ec) {
        Debug::LogError("save store: {} is not a readable SQLite database ({}) and could not be moved aside to {} "
                        "({}); it is left untouched and progress of this run is kept in memory only",
                        _file.string(), why, target.string(), ec.message());
        SwitchToMemoryCopy(SaveTrouble::Unavailable, why, false);
        return;
    }
    // The journal files belong to the damaged file; a new database must not replay them.
    for (const char* suffix : {"-wal", "-shm"}) {
        fs::path journal = _file.string() + suffix;
        if (!fs::exists(journal, ec)) continue;
        fs::rename(journal, target.string() + suffix, ec);
        if (ec) Debug::LogError("save store: could not move {} aside ({})", journal.string(), ec.message());
    }
    Debug::LogError(
        "save store: {} is not a readable SQLite database ({}); moved it aside to {} and started a new, empty store",
        _file.string(), why, target.string());
}

void SqliteSaveStore::CheckForCorruption(int code) {
    if (IsCorruptionCode(code)) _corruptionSeen = true;
}

SqliteSaveStore::ReadResult SqliteSaveStore::ReadStored(std::string_view key, SaveValue& value, std::string& why) {
    if (!EnsureOpen(false)) return ReadResult::Absent;
    ReadResult result = ReadResult::Absent;
    {
        StatementUse use(_select);
        BindText(_select, 1, key);
        int rc = sqlite3_step(_select);
        if (rc == SQLITE_DONE) return ReadResult::Absent;
        if (rc != SQLITE_ROW) {
            why = std::string("the read failed: ") + sqlite3_errmsg(_db);
            CheckForCorruption(rc);
            result = ReadResult::Unreadable;
        } else {
            const std::string typeName = ColumnText(_select, 0);
            const int storage = sqlite3_column_type(_select, 1);
            const auto type = TypeFromName(typeName);
            result = ReadResult::Unreadable;
            why = "stored as '" + typeName + "' with " + std::string(StorageClassName(storage));
            if (type == SaveValueType::Int && storage == SQLITE_INTEGER) {
                sqlite3_int64 wide = sqlite3_column_int64(_select, 1);
                if (wide >= std::numeric_limits<std::int32_t>::min() &&
                    wide <= std::numeric_limits<std::int32_t>::max()) {
                    value = static_cast<std::int32_t>(wide);
                    result = ReadResult::Found;
                } else {
                    why = "stored as 'int' but " + std::to_string(wide) + " is outside the 32-bit range";
                }
            } else if (type == SaveValueType::Bool && storage == SQLITE_INTEGER) {
                sqlite3_int64 wide = sqlite3_column_int64(_select, 1);
                if (wide == 0 || wide == 1) {
                    value = wide == 1;
                    result = ReadResult::Found;
                }
            } else if (type == SaveValueType::IntList && storage == SQLITE_TEXT) {
                std::string error;
                if (auto list = ParseSaveValue(ColumnText(_select, 1), SaveValueType::IntList, error)) {
                    value = std::move(*list);
                    result = ReadResult::Found;
                } else {
                    why = "stored as 'int_list' but " + error;
                }
            } else if (type == SaveValueType::Double && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
                value = sqlite3_column_double(_select, 1);
                result = ReadResult::Found;
            } else if (type == SaveValueType::String && storage == SQLITE_TEXT) {
                value = ColumnText(_select, 1);
                result = ReadResult::Found;
            }
        }
    }
    if (result == ReadResult::Unreadable && !_memoryFallback &&
        std::find(_unreadableKeys.begin(), _unreadableKeys.end(), key) == _unreadableKeys.end())
        _unreadableKeys.emplace_back(key);
    if (_corruptionSeen) MoveAsideAndRestart(why);
    return result;
}

int SqliteSaveStore::Upsert(std::string_view key, const SaveValue& value, std::string& error) {
    StatementUse use(_upsert);
    const std::string_view typeName = TypeName(TypeOf(value));
    BindText(_upsert, 1, key);
    BindText(_upsert, 2, typeName);
    std::string text;
    if (const auto* v = std::get_if<std::int32_t>(&value)) {
        sqlite3_bind_int(_upsert, 3, *v);
    } else if (const auto* b = std::get_if<bool>(&value)) {
        sqlite3_bind_int(_upsert, 3, *b ? 1 : 0);
    } else if (const auto* d = std::get_if<double>(&value)) {
        sqlite3_bind_double(_upsert, 3, *d);
    } else {
        text = std::holds_alternative<std::string>(value) ? std::get<std::string>(value) : FormatSaveValue(value);
        BindText(_upsert, 3, text);
    }
    const int rc = sqlite3_step(_upsert);
    if (rc != SQLITE_DONE) error = sqlite3_errmsg(_db);
    return rc;
}

int SqliteSaveStore::Delete(std::string_view key, std::string& error) {
    StatementUse use(_delete);
    BindText(_delete, 1, key);
    const int rc = sqlite3_step(_delete);
    if (rc != SQLITE_DONE) error = sqlite3_errmsg(_db);
    return rc;
}

void SqliteSaveStore::WriteFailed(std::string_view key, int code, const std::string& error) {
    std::error_code ec;
    NoteWriteFailure(TroubleOf(code, fs::exists(_file, ec)), _file.string() + ": " + error);
    if (++_loggedFailures <= kLoggedWriteFailures)
        Debug::LogError("save store: writing key \"{}\" failed ({}); the value is not saved{}", key, error,
                        _loggedFailures == kLoggedWriteFailures ? " (further write failures are counted, not logged)"
                                                                : "");
}

void SqliteSaveStore::CopyAsideBeforeOverwrite(std::string_view key) {
    auto it = std::find(_unreadableKeys.begin(), _unreadableKeys.end(), key);
    if (it == _unreadableKeys.end()) return;
    _unreadableKeys.erase(it);
    if (_memoryFallback || _damagedCopyKept) return;
    const fs::path folder = _file.parent_path();
    const std::string stem = _file.stem().string() + ".damaged-" + LocalTimeStamp();
    fs::path target = folder / (stem + _file.extension().string());
    std::error_code ec;
    for (int n = 2; fs::exists(target, ec); ++n)
        target = folder / (stem + "-" + std::to_string(n) + _file.extension().string());
    // The file and its journal together are the store as it stands: nothing writes
    // between the two copies.
    fs::copy_file(_file, target, ec);
    if (!ec && fs::exists(_file.string() + "-wal"))
        fs::copy_file(_file.string() + "-wal", target.string() + "-wal", ec);
    if (ec) {
        Debug::LogError("save store: key \"{}\" held a value that could not be read and is now overwritten; copying "
                        "the store aside to {} first failed ({})",
                        key, target.string(), ec.message());
        return;
    }
    _damagedCopyKept = true;
    Debug::LogWarning("save store: key \"{}\" held a value that could not be read; before it is overwritten, a copy of "
                      "the whole store was kept at {}",
                      key, target.string());
}

bool SqliteSaveStore::WriteStored(std::string_view key, const SaveValue& value) {
    if (HoldBackFromFailedTransaction(key, value)) return false; // waits for the commit; the file holds the old value
    // Two tries: the second only after a damaged file was moved aside by the first.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!EnsureOpen(true)) {
            NoteWriteFailure(SaveTrouble::Unavailable, _file.string());
            return false;
        }
        CopyAsideBeforeOverwrite(key);
        std::string error;
        const int rc = Upsert(key, value, error);
        if (rc == SQLITE_DONE) {
            if (InTransaction()) {
                _pending.push_back({std::string(key), value});
            } else if (_memoryFallback) {
                _fallbackWritten = true;
                NoteWriteFailure(Health().trouble, Health().detail); // kept in memory, not saved
            } else {
                NoteSaved();
            }
            return true;
        }
        CheckForCorruption(rc);
        if (InTransaction()) {
            // The commit rolls the file back and replays the whole change in memory.
            _pending.push_back({std::string(key), value});
            if (!_transactionFailed) {
                _transactionFailed = true;
                _transactionCode = rc;
                _transactionError = error;
            }
            return false;
        }
        WriteFailed(key, rc, error);
        if (_corruptionSeen) {
            MoveAsideAndRestart(error);
            continue;
        }
        // A file that refuses writes for good: play on from a copy of what it holds.
        std::error_code ec;
        if (IsLastingWriteFailure(rc) && SwitchToMemoryCopy(TroubleOf(rc, fs::exists(_file, ec)), error)) {
            std::string memoryError;
            if (Upsert(key, value, memoryError) == SQLITE_DONE) {
                _fallbackWritten = true;
                return true;
            }
        }
        return false;
    }
    return false;
}

bool SqliteSaveStore::HoldBackFromFailedTransaction(std::string_view key, const std::optional<SaveValue>& value) {
    if (!InTransaction() || !_transactionFailed) return false;
    // Once a transaction could not begin, or SQLite rolled it back after a failed write,
    // a further write would land on its own and leave half the change in the file. It
    // waits with the rest: the commit either replays the whole change or drops it.
    _pending.push_back({std::string(key), value});
    return true;
}

void SqliteSaveStore::BeginStored() {
    _pending.clear();
    _transactionFailed = false;
    _transactionCode = SQLITE_OK;
    _transactionError.clear();
    if (!EnsureOpen(true)) return;
    // IMMEDIATE takes the write lock now, so a busy file fails here, before any write.
    const int rc = sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        _transactionFailed = true;
        _transactionCode = rc;
        _transactionError = sqlite3_errmsg(_db);
    }
}

bool SqliteSaveStore::CommitStored() {
    std::vector<PendingWrite> pending = std::move(_pending);
    _pending.clear();
    if (!_db) {
        NoteWriteFailure(SaveTrouble::Unavailable, _file.string());
        return false;
    }
    int rc = _transactionCode;
    std::string error = _transactionError;
    if (!_transactionFailed) {
        rc = sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) {
            if (!_memoryFallback) {
                NoteSaved();
                return true;
            }
            _fallbackWritten = true;
            NoteWriteFailure(Health().trouble, Health().detail);
            return false;
        }
        error = sqlite3_errmsg(_db);
    }
    // Nothing of the change stays in the file: it keeps its last complete transaction.
    if (!sqlite3_get_autocommit(_db)) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    _transactionFailed = false;
    WriteFailed(pending.empty() ? std::string_view("(transaction)") : std::string_view(pending.front().key), rc,
                error);
    CheckForCorruption(rc);
    if (_corruptionSeen) {
        MoveAsideAndRestart(error);
        return false;
    }
    std::error_code ec;
    if (!IsLastingWriteFailure(rc) || !SwitchToMemoryCopy(TroubleOf(rc, fs::exists(_file, ec)), error)) return false;
    // The session goes on with the change, as if it had been saved.
    sqlite3_exec(_db, "BEGIN", nullptr, nullptr, nullptr);
    std::string memoryError;
    for (const PendingWrite& write : pending)
        if (write.value)
            (void)Upsert(write.key, *write.value, memoryError);
        else
            (void)Delete(write.key, memoryError);
    sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr);
    _fallbackWritten = true;
    return false;
}

void SqliteSaveStore::RollbackStored() {
    _pending.clear();
    _transactionFailed = false;
    if (_db && !sqlite3_get_autocommit(_db)) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool SqliteSaveStore::HasStored(std::string_view key) {
    if (!EnsureOpen(false)) return false;
    StatementUse use(_select);
    BindText(_select, 1, key);
    return sqlite3_step(_select) == SQLITE_ROW;
}

bool SqliteSaveStore::ChangedElsewhere() {
    if (_memoryFallback) return false; // nobody else writes this copy
    const auto now = std::chrono::steady_clock::now();
    if (now < _nextOutsideLook) return false;
    _nextOutsideLook = now + kOutsideLook;
    if (!_db) {
        // Reads of a store with no file yet said "absent"; a file made elsewhere is news.
        std::error_code ec;
        return fs::exists(_file, ec);
    }
    const std::optional<std::int64_t> version = DataVersion();
    const bool changed = !version || !_seenDataVersion || *_seenDataVersion != *version; // cannot tell: read afresh
    _seenDataVersion = version;
    return changed;
}

std::optional<std::int64_t> SqliteSaveStore::DataVersion() {
    StatementUse use(_dataVersion);
    if (sqlite3_step(_dataVersion) != SQLITE_ROW) return std::nullopt;
    return sqlite3_column_int64(_dataVersion, 0);
}

bool SqliteSaveStore::SaveFileExists() {
    if (_memoryFallback) return _fallbackWritten;
    std::error_code ec;
    return fs::exists(_file, ec);
}

std::vector<std::string> SqliteSaveStore::GetAllKeys() {
    std::vector<std::string> keys;
    if (!EnsureOpen(false)) return keys;
    StatementUse use(_keys);
    int rc;
    while ((rc = sqlite3_step(_keys)) == SQLITE_ROW) keys.push_back(ColumnText(_keys, 0));
    if (rc != SQLITE_DONE) Debug::LogError("save store: listing the keys failed ({})", sqlite3_errmsg(_db));
    return keys;
}

void SqliteSaveStore::DeleteStored(std::string_view key) {
    if (HoldBackFromFailedTransaction(key, std::nullopt)) return;
    if (!EnsureOpen(false)) return;
    CopyAsideBeforeOverwrite(key);
    std::string error;
    const int rc = Delete(key, error);
    if (InTransaction()) {
        _pending.push_back({std::string(key), std::nullopt});
        if (rc != SQLITE_DONE && !_transactionFailed) {
            _transactionFailed = true;
            _transactionCode = rc;
            _transactionError = error;
        }
        return;
    }
    if (rc == SQLITE_DONE) {
        if (_memoryFallback) NoteWriteFailure(Health().trouble, Health().detail);
        return;
    }
    Debug::LogError("save store: deleting key \"{}\" failed ({})", key, error);
    NoteWriteFailure(TroubleOf(rc, true), _file.string() + ": " + error);
}
