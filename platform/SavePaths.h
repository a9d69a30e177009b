#pragma once
#include <filesystem>
#include <optional>
#include <string>

// Where the player's data lives: the save database, the activated remote
// configuration and the SDK logs all go into one folder.
//
// The first that is set wins: the `--save-dir DIR` option (passed in here), the
// CLINIC_SAVE_DIR environment variable (tests), $XDG_DATA_HOME/pocket-clinic,
// ~/.local/share/pocket-clinic. With none of them (no HOME either) it is
// ./pocket-clinic-data, so a save still lands somewhere the user can see.
[[nodiscard]] std::filesystem::path
ResolveSaveDirectory(const std::optional<std::string>& saveDirOption = std::nullopt);

// File names inside the save folder.
inline constexpr const char* kSaveDatabaseFileName = "saves.db";
inline constexpr const char* kActivatedRemoteConfigFileName = "remote_config.json";
