/*
 * Copies the player's settings between the save store and a GameSettings value. Load and Save use
 * the same six keys, so a new setting has to be added to both.
 */
#include "game/core/GameSettings.h"

#include "engine/core/Log.h"
#include "platform/ISaveStore.h"

GameSettings GameSettings::Load(ISaveStore& store) {
    // The fresh object holds the defaults, and each read passes the current member as the
    // fallback.
    GameSettings s;
    s.music = store.GetBool(kMusicKey, s.music);
    s.soundEffects = store.GetBool(kSoundKey, s.soundEffects);
    s.vibration = store.GetBool(kVibrationKey, s.vibration);
    const std::int32_t side = store.GetInt(kStickSideKey, 0);
    // Checked before the cast, so no unnamed side gets into the struct: a saved 3 logs the warning
    // and leaves Anywhere, while 2 becomes Right. The stored number stays as it is until the next
    // Save.
    if (side < 0 || side > 2) {
        Debug::LogWarning("GameSettings: saved \"{}\" = {} is not a side (0 anywhere, 1 left, 2 right); using anywhere",
                          kStickSideKey, side);
    } else {
        s.stickSide = static_cast<JoystickSide>(side);
    }
    s.deadZone = store.GetBool(kDeadZoneKey, s.deadZone);
    s.heldHeading = store.GetBool(kHeldHeadingKey, s.heldHeading);
    return s;
}

void GameSettings::Save(ISaveStore& store) const {
    store.SetBool(kMusicKey, music);
    store.SetBool(kSoundKey, soundEffects);
    store.SetBool(kVibrationKey, vibration);
    store.SetInt(kStickSideKey, static_cast<std::int32_t>(stickSide));
    store.SetBool(kDeadZoneKey, deadZone);
    store.SetBool(kHeldHeadingKey, heldHeading);
}

std::string JoystickSideName(JoystickSide side) {
    switch (side) {
    case JoystickSide::Left: return "Left";
    case JoystickSide::Right: return "Right";
    case JoystickSide::Anywhere: break;
    }
    // Reached for Anywhere and for any value outside the enum.
    return "Anywhere";
}
