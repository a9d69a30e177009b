/*
 * Picks the save folder by trying its sources in turn and building a path from the first non-empty
 * one; nothing here creates the folder.
 */
#include "platform/SavePaths.h"

#include <cstdlib>

namespace {
const char* NonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to an empty string counts as unset, so the next source gets its turn.
    return value && *value ? value : nullptr;
}
} // namespace

std::filesystem::path ResolveSaveDirectory(const std::optional<std::string>& saveDirOption) {
    if (saveDirOption && !saveDirOption->empty()) return *saveDirOption;
    if (const char* dir = NonEmptyEnv("CLINIC_SAVE_DIR")) return dir;
    if (const char* xdg = NonEmptyEnv("XDG_DATA_HOME")) return std::filesystem::path(xdg) / "pocket-clinic";
    if (const char* home = NonEmptyEnv("HOME")) return std::filesystem::path(home) / ".local/share/pocket-clinic";
    return "pocket-clinic-data";
}
