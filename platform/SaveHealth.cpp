/*
 * Maps each save trouble to a sentence for the player and a token for reports. The views point at
 * string literals, so they stay valid for the whole run.
 */
#include "platform/SaveHealth.h"

std::string_view SaveTroubleText(SaveTrouble trouble) {
    switch (trouble) {
    case SaveTrouble::None: return "progress is being saved";
    case SaveTrouble::ReadOnly: return "the save file cannot be written (read-only)";
    case SaveTrouble::DiskFull: return "the disk is full";
    case SaveTrouble::Unavailable: return "no save file could be opened";
    case SaveTrouble::WriteFailed: return "writing the save failed";
    case SaveTrouble::StorageBlocked: return "the browser blocks this site's storage";
    case SaveTrouble::PrivateMode: return "private browsing keeps nothing after the page closes";
    case SaveTrouble::QuotaFull: return "the browser's storage for this site is full";
    }
    // A value outside the enum reads as a failed write, so it can't pass for saved progress.
    return "writing the save failed";
}

std::string_view SaveTroubleName(SaveTrouble trouble) {
    switch (trouble) {
    case SaveTrouble::None: return "none";
    case SaveTrouble::ReadOnly: return "read_only";
    case SaveTrouble::DiskFull: return "disk_full";
    case SaveTrouble::Unavailable: return "unavailable";
    case SaveTrouble::WriteFailed: return "write_failed";
    case SaveTrouble::StorageBlocked: return "storage_blocked";
    case SaveTrouble::PrivateMode: return "private_mode";
    case SaveTrouble::QuotaFull: return "quota_full";
    }
    // Matches the fallback in SaveTroubleText, so sentence and token agree.
    return "write_failed";
}
