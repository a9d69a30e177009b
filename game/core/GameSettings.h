#pragma once
#include <cstdint>
#include <string>

class ISaveStore;

// Where a finger may touch down to steer.
enum class JoystickSide : int32_t { Anywhere = 0, Left = 1, Right = 2 };

// The player's own settings, each saved under its own key and read at start. The
// settings panel owns the live copy and hands it to the world as a service, so a pulse,
// a sound or the stick can ask `world.Service<GameSettings>()` (none: the defaults hold).
struct GameSettings {
    static constexpr const char* kMusicKey = "SETTINGS_MUSIC";
    static constexpr const char* kSoundKey = "SETTINGS_SOUND";
    static constexpr const char* kVibrationKey = "SETTINGS_VIBRATION";
    static constexpr const char* kStickSideKey = "SETTINGS_STICK_SIDE";
    static constexpr const char* kDeadZoneKey = "SETTINGS_DEAD_ZONE";
    static constexpr const char* kHeldHeadingKey = "SETTINGS_HELD_HEADING";

    bool music = true;
    bool soundEffects = true;
    bool vibration = true;
    JoystickSide stickSide = JoystickSide::Anywhere;
    bool deadZone = false;   // a small dead zone round the stick's centre
    bool heldHeading = true; // a held stick keeps its heading when the camera turns into a wing

    // Reads every key; a missing key keeps its default, a side out of range reads as Anywhere.
    static GameSettings Load(ISaveStore& store);
    void Save(ISaveStore& store) const;
};

// The stick's side in words, for the panel: "Anywhere", "Left", "Right".
std::string JoystickSideName(JoystickSide side);
