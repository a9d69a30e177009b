#pragma once
#include <string>
#include <string_view>

// Why a save store is not saving, in the words the player is shown. Each back-end
// names its own troubles: the SQLite file (read-only, disk full, unusable) and the
// browser's storage (blocked, private mode, quota full).
enum class SaveTrouble {
    None,           // every write so far has reached lasting storage
    ReadOnly,       // the save file or its folder cannot be written
    DiskFull,       // the disk refused the write for want of space
    Unavailable,    // no save file could be opened at all (a missing or broken folder, say)
    WriteFailed,    // a write failed for another reason; the detail says which
    StorageBlocked, // the browser refuses site storage (site data turned off)
    PrivateMode,    // the browser keeps storage only until the page is closed
    QuotaFull,      // the browser's storage for this site is full
};

// The store's answer to "is progress being saved, and if not, why?". The game draws
// a notice from it; the sim report counts the failures.
struct SaveHealth {
    SaveTrouble trouble = SaveTrouble::None;
    std::string detail;    // the store's own words for the log (file, error text); may be empty
    long writeFailures = 0; // writes and commits that did not reach lasting storage, all counted

    [[nodiscard]] bool Saving() const { return trouble == SaveTrouble::None; }
};

// One plain sentence for the on-screen notice ("the save folder is read-only").
[[nodiscard]] std::string_view SaveTroubleText(SaveTrouble trouble);
// Stable lower-case name for reports and logs ("read_only", "disk_full", ...).
[[nodiscard]] std::string_view SaveTroubleName(SaveTrouble trouble);
