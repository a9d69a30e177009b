/*
 * Drives SqliteSaveStore against real files in a temporary folder and checks what is left after a
 * close, a SIGKILL, damaged bytes, a busy lock or a refused write. Most tests seed a file through
 * one store, disturb it with raw bytes, a plain SQLite connection or a forked child, then open a
 * store and compare values, log lines and the files lying beside it. Order matters throughout: a
 * seeding store is closed before its file is altered, and a LogCapture is placed just before the
 * step whose messages count.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <iterator>

#include "engine/core/Log.h"
#include "platform/sqlite/SqliteSaveStore.h"
#include "tests/support/TempSaveDir.h"

namespace fs = std::filesystem;

namespace {
// Binary mode keeps each byte as stored, so a damaged file can be compared exactly with what was
// written. A file that cannot be opened reads as an empty string.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncates and rewrites the existing file instead of replacing it, so a connection that already
// has it open meets the new bytes too.
void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Looks in this folder only, not below it. Directory order is unspecified, so the result is
// sorted; a name sorts before its own extensions, which puts "x.db" ahead of "x.db-wal" and lets
// tests take element 0 as the database.
std::vector<fs::path> FilesNamed(const fs::path& folder, const std::string& fragment) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(fragment) != std::string::npos) found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
}

// Writes one raw row, as a damaged or foreign file might hold it.
void PutRawRow(const fs::path& file, const std::string& insertSql) {
    sqlite3* db = nullptr;
    // A failed ASSERT returns from this helper alone; the calling test carries on.
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, insertSql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Runs `body` in a child process, which must end by calling KillSelf() while its
// store is still open: no destructor, no close, no checkpoint. Returns once the child is dead.
[[noreturn]] void KillSelf() {
    // SIGKILL cannot be caught or ignored, so no cleanup code gets a chance to run.
    raise(SIGKILL);
    _exit(3); // not reached
}

// Forks, runs the body in the child and passes only if the child died by SIGKILL. Expectations
// that fail inside the child do not reach the parent's results, so a body has to report through
// the way it ends.
template <class Body> void InChild(Body body) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        body();
        // Without an exit here the child would return into the test and run the remaining tests as
        // a second copy of the program. _exit also skips the exit handlers inherited from the
        // parent.
        _exit(4); // the body forgot to kill itself; the parent's checks fail
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Has to come before WTERMSIG, which means something only for a signalled child. A plain exit
    // shows up in the message as its code times 256: _exit(4) prints as 1024.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended some other way, status " << status;
    ASSERT_EQ(WTERMSIG(status), SIGKILL);
}
} // namespace

TEST(SqliteSaveStoreTest, FileIsCreatedByTheFirstWriteOnly) {
    TempSaveDir dir;
    const fs::path file = dir / "nested/folder/saves.db";
    SqliteSaveStore store(file);
    // A read and a delete both come before the existence checks, so neither may create anything on
    // disk.
    EXPECT_EQ(store.GetInt("MONEY", 50), 50);
    store.DeleteKey("MONEY");
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(store.SaveFileExists());
    store.SetInt("MONEY", 60);
    EXPECT_TRUE(fs::exists(file)) << "the first write creates the folder and the file";
    EXPECT_TRUE(store.SaveFileExists());
    EXPECT_FALSE(store.IsMemoryFallback());
}

TEST(SqliteSaveStoreTest, ValuesSurviveClosingAndReopening) {
    TempSaveDir dir;
    {
        // The inner scope closes this store before the second one opens, so the values below come
        // from the file and not from memory.
        SqliteSaveStore store(dir / "saves.db");
        store.SetInt("MONEY", -5);
        store.SetBool("OPEN_DONE_7", true);
        store.SetIntList("LEVEL_LIST", {1, 2});
        store.SetValue("NAME", SaveValue(std::string("clinic")));
    }
    SqliteSaveStore store(dir / "saves.db");
    EXPECT_TRUE(store.SaveFileExists());
    // The default differs from the stored value, so a lost key would show as 50 and not pass
    // unnoticed.
    EXPECT_EQ(store.GetInt("MONEY", 50), -5);
    EXPECT_TRUE(store.GetBool("OPEN_DONE_7", false));
    EXPECT_EQ(store.GetIntList("LEVEL_LIST", {}), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(store.GetValue("NAME"), SaveValue(std::string("clinic")));
}

// A developer's `clinic saves set` while the game runs: the game's kept reads give way to
// what another connection committed within a fraction of a second, whether the store looks
// at its reads (no host) or at the end of each frame (the game's host).
TEST(SqliteSaveStoreTest, AValueCommittedByAnotherConnectionIsSeenSoon) {
    for (const bool frames : {false, true}) {
        SCOPED_TRACE(frames ? "frame-driven" : "looking at reads");
        TempSaveDir dir;
        SqliteSaveStore game(dir / "saves.db");
        if (frames) game.OnFrameEnd();
        EXPECT_EQ(game.GetInt("MONEY", 50), 50) << "no file yet";
        // Polls every 20 ms for at most three seconds, so a missed change fails the test instead
        // of hanging it. The last read after the loop decides, and the steady clock keeps the
        // limit independent of changes to the system time.
        auto seenWithin = [&](const char* key, std::int32_t wanted) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            while (game.GetInt(key, 0) != wanted && std::chrono::steady_clock::now() < until) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                if (frames) game.OnFrameEnd();
            }
            return game.GetInt(key, 0) == wanted;
        };
        {
            SqliteSaveStore developer(dir / "saves.db");
            developer.SetInt("MONEY", 900); // makes the file
        }
        EXPECT_TRUE(seenWithin("MONEY", 900));
        // The game writes STAR itself first, so the later 40 has to displace a value this store
        // wrote, not just one it had read.
        game.SetInt("STAR", 2);
        EXPECT_EQ(game.GetInt("STAR", 0), 2);
        {
            SqliteSaveStore developer(dir / "saves.db");
            developer.SetInt("STAR", 40);
            developer.SetInt("MONEY", 5);
        }
        EXPECT_TRUE(seenWithin("STAR", 40));
        // Read without another wait: both developer writes were committed before polling began, so
        // the refresh that brought STAR must have renewed MONEY as well.
        EXPECT_EQ(game.GetInt("MONEY", 50), 5);
    }
}

TEST(SqliteSaveStoreTest, UsesAWriteAheadLog) {
    TempSaveDir dir;
    SqliteSaveStore store(dir / "saves.db");
    store.SetInt("MONEY", 1);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "saves.db").string().c_str(), &db), SQLITE_OK);
    std::string mode;
    sqlite3_exec(
        db, "PRAGMA journal_mode",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) = values[0];
            return 0;
        },
        &mode, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(mode, "wal");
}

TEST(SqliteSaveStoreTest, AWriteThatReturnedSurvivesTheProcessBeingKilledRightAfter) {
    TempSaveDir dir;
    const fs::path file = dir / "saves.db";
    InChild([&] {
        SqliteSaveStore store(file);
        for (int money = 1; money <= 200; ++money) store.SetInt("MONEY", money);
        store.SetBool("OPEN_DONE_7", true);
        store.SetIntList("LEVEL_LIST", {7, 8, 9});
        KillSelf(); // right after the last write returned, with the store still open
    });
    // Checked before the next store opens, because SQLite normally checkpoints and removes the WAL
    // when the last connection closes.
    EXPECT_TRUE(fs::exists(dir / "saves.db-wal")) << "killed before any checkpoint, the writes sit in the WAL";
    SqliteSaveStore store(file);
    EXPECT_EQ(store.GetInt("MONEY", 50), 200);
    EXPECT_TRUE(store.GetBool("OPEN_DONE_7", false));
    EXPECT_EQ(store.GetIntList("LEVEL_LIST", {}), (std::vector<std::int32_t>{7, 8, 9}));
}

TEST(SqliteSaveStoreTest, AFileThatIsNotADatabaseIsMovedAsideAndANewStoreStarts) {
    TempSaveDir dir;
    const fs::path file = dir / "saves.db";
    const std::string garbage = "this is not a database, it is a shopping list\n";
    WriteBytes(file, garbage);
    // SQLite finds a WAL by the database's name, so one left behind would lie beside the new
    // saves.db. It has to move together with the file it belongs to.
    WriteBytes(dir / "saves.db-wal", "stale journal");

    // Placed before the constructor, since the check and the move happen while the store is being
    // opened.
    LogCapture log;
    SqliteSaveStore store(file);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("moved it aside to " + (dir / "saves.corrupt-").string()));

    auto aside = FilesNamed(dir.Path(), ".corrupt-");
    ASSERT_EQ(aside.size(), 2u) << "the file and its journal";
    EXPECT_EQ(aside[0].extension(), ".db");
    EXPECT_EQ(ReadBytes(aside[0]), garbage) << "nothing is deleted or changed";
    EXPECT_EQ(aside[1].string(), aside[0].string() + "-wal");
    EXPECT_EQ(ReadBytes(aside[1]), "stale journal");

    // The move leaves no saves.db behind, and the new file appears only with the SetInt below.
    EXPECT_FALSE(store.SaveFileExists());
    EXPECT_EQ(store.GetInt("MONEY", 50), 50);
    store.SetInt("MONEY", 70);
    EXPECT_EQ(store.GetInt("MONEY", 50), 70);
    EXPECT_FALSE(store.IsMemoryFallback());
}

TEST(SqliteSaveStoreTest, ADatabaseWithDamagedPagesIsMovedAside) {
    TempSaveDir dir;
    const fs::path file = dir / "saves.db";
    {
        SqliteSaveStore store(file);
        for (int i = 0; i < 400; ++i) store.SetValue("KEY_" + std::to_string(i), SaveValue(std::string(40, 'x')));
    } // closing checkpoints everything into the main file
    std::string bytes = ReadBytes(file);
    ASSERT_GT(bytes.size(), 3 * 4096u);
    // Overwrites bytes 4096 to 12287 and leaves the first 4096 alone. The header still looks like
    // a database, so the damage has to be found by examining the pages, unlike the garbage file
    // above.
    for (std::size_t i = 4096; i < std::size_t{3} * 4096; ++i) bytes[i] = static_cast<char>(0xA5);
    WriteBytes(file, bytes);

    LogCapture log;
    SqliteSaveStore store(file);
    EXPECT_TRUE(log.Contains("moved it aside"));
    auto aside = FilesNamed(dir.Path(), ".corrupt-");
    ASSERT_GE(aside.size(), 1u);
    EXPECT_EQ(aside[0].extension(), ".db");
    EXPECT_EQ(ReadBytes(aside[0]), bytes) << "moved as found, not repaired";
    // rfind with position 0 is a starts-with test: each further file must be named after the first
    // plus "-", as in "x.db-wal".
    for (std::size_t i = 1; i < aside.size(); ++i)
        EXPECT_EQ(aside[i].string().rfind(aside[0].string() + "-", 0), 0u) << "only its journals go with it";
    EXPECT_TRUE(store.GetAllKeys().empty());
}

TEST(SqliteSaveStoreTest, TwoDamagedFilesInOneSecondGetDistinctNames) {
    TempSaveDir dir;
    const fs::path file = dir / "saves.db";
    LogCapture log;
    WriteBytes(file, "garbage one");
    { SqliteSaveStore store(file); }
    WriteBytes(file, "garbage two");
    { SqliteSaveStore store(file); }
    auto aside = FilesNamed(dir.Path(), ".corrupt-");
    ASSERT_EQ(aside.size(), 2u);
    // Different contents show that the second move did not overwrite the first file.
    EXPECT_NE(ReadBytes(aside[0]), ReadBytes(aside[1]));
}

TEST(SqliteSaveStoreTest, UnreadableValuesGiveTheDefaultAndOneLogLineNamingTheKey) {
    TempSaveDir dir;
    const fs::path file = dir / "saves.db";
    { SqliteSaveStore(file).SetInt("SEED", 1); }
    // Each row breaks one rule: text in an int, 2^40 where 32 bits are read, a bool that is
    // neither 0 nor 1, a list cut short, an unknown type name, and a NULL string.
    PutRawRow(file, "INSERT INTO save_values VALUES"
                    "('TEXT_INT', 'int', 'abc'), ('HUGE_INT', 'int', 1099511627776), ('BOOL_7', 'bool', 7),"
                    "('BAD_LIST', 'int_list', '[1,x'), ('ODD_TYPE', 'float128', 1), ('NULL_STRING', 'string', NULL)");
    SqliteSaveStore store(file);
    // Starts after the store is open, so only the reads are counted: six reads, six lines, in the
    // order of the keys array below.
    LogCapture log;
    EXPECT_EQ(store.GetInt("TEXT_INT", 50), 50);
    EXPECT_EQ(store.GetInt("HUGE_INT", 50), 50);
    EXPECT_TRUE(store.GetBool("BOOL_7", true));
    EXPECT_EQ(store.GetIntList("BAD_LIST", {}), std::vector<std::int32_t>{});
    EXPECT_EQ(store.GetInt("ODD_TYPE", 0), 0);
    EXPECT_FALSE(store.GetValue("NULL_STRING").has_value());
    ASSERT_EQ(log.Lines().size(), 6u);
    const char* keys[] = {"TEXT_INT", "HUGE_INT", "BOOL_7", "BAD_LIST", "ODD_TYPE", "NULL_STRING"};
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_NE(log.Lines()[i].find(std::string("\"") + keys[i] + "\""), std::string::npos) << log.Lines()[i];
    EXPECT_TRUE(store.HasKey("BAD_LIST")) << "an unreadable value is still a key the developer can see and delete";
    EXPECT_EQ(store.GetInt("SEED", 0), 1);
}

TEST(SqliteSaveStoreTest, AFolderThatCannotBeMadeFallsBackToMemoryAndSaysSo) {
    TempSaveDir dir;
    // A plain file stands where the folder should be, so creating the folder fails whatever the
    // user's permissions are.
    WriteBytes(dir / "not-a-folder", "x");
    LogCapture log;
    SqliteSaveStore store(dir / "not-a-folder/saves.db");
    EXPECT_TRUE(log.Lines().empty()) << "nothing is tried before the first write";
    store.SetInt("MONEY", 80);
    EXPECT_TRUE(store.IsMemoryFallback());
    EXPECT_TRUE(log.Contains("kept in memory only"));
    EXPECT_TRUE(log.Contains("--save-dir"));
    EXPECT_EQ(store.GetInt("MONEY", 50), 80) << "the run goes on with its values";
    // True although nothing is on disk: in the memory fallback this answer does not prove that a
    // file exists.
    EXPECT_TRUE(store.SaveFileExists());
}

TEST(SqliteSaveStoreTest, DamageFoundDuringPlayIsMovedAsideAndPlayGoesOn) {
    TempSaveDir dir;
    const fs::path file = dir / "saves.db";
    {
        SqliteSaveStore store(file);
        for (int i = 0; i < 400; ++i) store.SetValue("KEY_" + std::to_string(i), SaveValue(std::string(40, 'x')));
    }
    SqliteSaveStore store(file); // passes its start-up check, has read no data page yet
    std::string bytes = ReadBytes(file);
    // Everything after the first 4096 bytes is overwritten, so the header survives and the damage
    // is met only when a read reaches a data page.
    for (std::size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5);
    WriteBytes(file, bytes); // damaged behind the open connection's back

    LogCapture log;
    // One read does three things here: it returns the caller's default, logs the key and moves the
    // file aside. The SetInt below then starts a fresh file.
    EXPECT_EQ(store.GetInt("KEY_200", 5), 5);
    EXPECT_TRUE(log.Contains("\"KEY_200\""));
    EXPECT_TRUE(log.Contains("moved it aside"));
    store.SetInt("MONEY", 60);
    EXPECT_EQ(store.GetInt("MONEY", 50), 60);
    EXPECT_FALSE(store.IsMemoryFallback());
    EXPECT_EQ(FilesNamed(dir.Path(), ".corrupt-")[0].extension(), ".db");
}

TEST(SqliteSaveStoreTest, AKillInsideATransactionLeavesTheFileAsBeforeIt) {
    TempSaveDir dir;
    const fs::path file = dir / "saves.db";
    {
        SqliteSaveStore store(file);
        store.SetInt("MONEY", 100);
        store.SetInt("OPEN_1", 60);
    }
    InChild([&] {
        SqliteSaveStore store(file);
        // Never committed: SQLite ignores uncommitted writes when the file is next opened. Both
        // old values must return, 100 and 60; 40 with 60 would be money taken without the payment
        // being recorded.
        store.BeginTransaction();
        store.SetInt("MONEY", 40);
        store.SetInt("OPEN_1", 0);
        KillSelf(); // between the two halves of the payment's commit
    });
    SqliteSaveStore store(file);
    EXPECT_EQ(store.GetInt("MONEY", 50), 100);
    EXPECT_EQ(store.GetInt("OPEN_1", 0), 60);
}

TEST(SqliteSaveStoreTest, ATransactionThatFoundTheFileBusyWritesNoneOfItsChange) {
    TempSaveDir dir;
    const fs::path file = dir / "saves.db";
    SqliteSaveStore store(file);
    store.SetInt("MONEY", 100);
    store.SetInt("OPEN_1", 60);

    // Another process holds the write lock while the payment begins, and lets go
    // before the payment's writes: without the hold-back they land one by one.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at once, without writing anything, so the store's
    // BeginTransaction runs into it.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    LogCapture log;
    store.BeginTransaction();
    // From here on the file is free and each write would succeed by itself. The store has to
    // remember that its begin failed and hold back the whole change until the commit reports
    // false.
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    store.SetInt("MONEY", 40);
    store.DeleteKey("OPEN_1");
    EXPECT_FALSE(store.CommitTransaction()) << "a change that never held the lock is not saved";

    // A second store reads the file itself, whatever the first one still holds in memory.
    SqliteSaveStore reread(file);
    EXPECT_EQ(reread.GetInt("MONEY", 50), 100);
    EXPECT_EQ(reread.GetInt("OPEN_1", 0), 60) << "the deletion waited with the rest of the change";
}

TEST(SqliteSaveStoreTest, AFileThatCannotTakeItsJournalIsStillReadAndPlayGoesOnUnsaved) {
    TempSaveDir dir;
    const fs::path file = dir / "saves.db";
    { SqliteSaveStore(file).SetInt("MONEY", 700); }
    // The WAL index cannot be made beside the file, as in a read-only folder.
    fs::create_directory(dir / "saves.db-shm");
    LogCapture log;
    SqliteSaveStore store(file);
    EXPECT_EQ(store.GetInt("MONEY", 50), 700) << "saved progress is read, not replaced by a new game";
    store.SetInt("MONEY", 650);
    EXPECT_FALSE(store.Health().Saving());
    EXPECT_TRUE(log.Contains("nothing more is saved this run"));
    EXPECT_EQ(store.GetInt("MONEY", 50), 650) << "the session plays on";
    EXPECT_GE(store.Health().writeFailures, 1) << "a write kept in memory only is a failed save";
    // With the obstacle gone a new store can open the file normally. It finds 700, not 650, so the
    // unsaved write never reached the disk.
    fs::remove(dir / "saves.db-shm");
    EXPECT_EQ(SqliteSaveStore(file).GetInt("MONEY", 50), 700) << "the file is left as it was";
}

TEST(SqliteSaveStoreTest, AFileThatRefusesACommitKeepsItsLastCompleteChangeAndPlayGoesOnFromMemory) {
    TempSaveDir dir;
    const fs::path file = dir / "saves.db";
    {
        SqliteSaveStore store(file);
        store.SetInt("MONEY", 100);
        store.SetInt("OPEN_1", 60);
    }
    // The size limit and the ignored signal apply to the whole process, and a lowered hard limit
    // cannot be raised again without privilege, so they are set in a child that is thrown away.
    InChild([&] {
        SqliteSaveStore store(file);
        // A file that may not grow stands in for a full disk.
        signal(SIGXFSZ, SIG_IGN);
        // No file written by this process may grow past the database's present size. Going beyond
        // it raises SIGXFSZ, which would end the process; with the signal ignored the write fails
        // with an error that SQLite can report.
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(fs::file_size(file));
        setrlimit(RLIMIT_FSIZE, &limit);
        store.BeginTransaction();
        // Adds 20,000 bytes of values, so the commit needs far more room than the two integers
        // alone.
        for (int i = 0; i < 200; ++i) store.SetValue("FILLER_" + std::to_string(i), SaveValue(std::string(100, 'x')));
        store.SetInt("MONEY", 40);
        store.SetInt("OPEN_1", 0);
        const bool saved = store.CommitTransaction();
        const bool consistent = store.GetInt("MONEY", 50) == 40 && store.GetInt("OPEN_1", 9) == 0;
        // The verdict travels through the way the child dies: SIGKILL if the commit was refused,
        // memory holds the new values and the failure was counted; otherwise exit code 5, which
        // InChild rejects.
        if (!saved && consistent && !store.Health().Saving() && store.Health().writeFailures >= 1) KillSelf();
        _exit(5);
    });
    SqliteSaveStore store(file);
    EXPECT_EQ(store.GetInt("MONEY", 50), 100);
    EXPECT_EQ(store.GetInt("OPEN_1", 0), 60);
    // The filler belonged to the same transaction, so even one such key would mean that part of it
    // had landed.
    EXPECT_FALSE(store.HasKey("FILLER_0"));
}

TEST(SqliteSaveStoreTest, TheStoreIsCopiedAsideBeforeAnUnreadableValueIsOverwritten) {
    TempSaveDir dir;
    const fs::path file = dir / "saves.db";
    { SqliteSaveStore(file).SetInt("OPEN_1", 0); }
    PutRawRow(file, "INSERT INTO save_values VALUES('OPEN_DONE_1', 'bool', 'tru')");
    SqliteSaveStore store(file);
    LogCapture log;
    EXPECT_FALSE(store.GetBool("OPEN_DONE_1", false));
    store.SetInt("MONEY", 5); // another key: no copy needed
    EXPECT_TRUE(FilesNamed(dir.Path(), ".damaged-").empty());
    // The first write to the unreadable key itself, and so the moment at which the old content
    // would be lost without a copy.
    store.SetBool("OPEN_DONE_1", true);
    auto copies = FilesNamed(dir.Path(), ".damaged-");
    // Keeps only the databases: the extension of "x.db-wal" is ".db-wal", so journals beside a
    // copy are not counted.
    std::erase_if(copies, [](const fs::path& p) { return p.extension() != ".db"; });
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(log.Contains("\"OPEN_DONE_1\""));
    EXPECT_TRUE(log.Contains(copies[0].string()));
    sqlite3* db = nullptr;
    // Opened with plain SQLite because a store would reject 'tru' as a bool and return the default
    // instead of the stored text.
    ASSERT_EQ(sqlite3_open(copies[0].string().c_str(), &db), SQLITE_OK);
    std::string held;
    sqlite3_exec(
        db, "SELECT value FROM save_values WHERE key = 'OPEN_DONE_1'",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) = values[0] ? values[0] : "";
            return 0;
        },
        &held, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(held, "tru") << "the copy holds what the key held";
}

TEST(SqliteSaveStoreTest, AnEmptyFileIsNamedInTheLog) {
    TempSaveDir dir;
    // SQLite accepts a zero-length file as a valid empty database, so no error would point to the
    // loss; the store has to notice the size itself.
    WriteBytes(dir / "saves.db", "");
    LogCapture log;
    SqliteSaveStore store(dir / "saves.db");
    EXPECT_TRUE(log.Contains("0 bytes")) << "a save that was cut to nothing is worth a message";
    EXPECT_EQ(store.GetInt("MONEY", 50), 50);
}
