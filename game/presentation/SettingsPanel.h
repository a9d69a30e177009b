#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ISignalReceiver.h"
#include "engine/data/FieldReader.h"
#include "game/core/GameSettings.h"

class GameObject;
class JoystickSystem;
class SoundSource;
class Text;

// The settings panel behind the HUD's gear button: music, sound effects, vibration, the
// joystick's side, a small dead zone and the held-stick heading, each saved under its own
// key at once and read at start; and the "ad contract", the interstitial rules in plain
// words. Open, it pauses the game (its own buttons work while paused). Owns the live
// GameSettings and hands them to the world as a service while it exists. Buttons call
// it by name: "OpenSettings", "CloseSettings", "ToggleSetting" with "music", "sound",
// "vibration", "side", "deadZone" or "heading".
class SettingsPanel : public Component, public ISignalReceiver {
public:
    static constexpr const char* kPauseReason = "settings";

    GameObject* panel = nullptr;        // the panel, shown while open
    SoundSource* musicSource = nullptr; // the background music
    Text* musicLabel = nullptr;
    Text* soundLabel = nullptr;
    Text* vibrationLabel = nullptr;
    Text* sideLabel = nullptr;
    Text* deadZoneLabel = nullptr;
    Text* headingLabel = nullptr;
    Text* contractLine1 = nullptr; // the ad contract, one short line each (labels do not wrap)
    Text* contractLine2 = nullptr;
    Text* contractLine3 = nullptr;
    Text* contractLine4 = nullptr;

    static void Describe(FieldList<SettingsPanel>& f);

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;
    bool OnSignal(const std::string& method, const std::string& argument) override;

    void OpenSettings();
    void CloseSettings();
    // Flips one setting (the side steps Anywhere, Left, Right), saves it and applies it; false for an unknown name.
    bool ToggleSetting(const std::string& name);

    [[nodiscard]] bool IsOpen() const { return _open; }
    [[nodiscard]] const GameSettings& Settings() const { return _settings; }
    // The interstitial rules in the player's words, from the scene's schedule when it has one.
    [[nodiscard]] std::vector<std::string> AdContract() const;

private:
    void Apply();
    void Refresh();

    GameSettings _settings;
    Ref<JoystickSystem> _joystick; // the stick whose held heading the setting switches
    bool _open = false;
    bool _musicStoppedHere = false; // the music was playing and the setting stopped it
};
