/*
 * Keeps the live settings, carries them into the joystick and the music, and shows them as label
 * text. Awake loads them and publishes them to the world; from then on signals from the buttons
 * open or close the panel or flip a setting. A flip goes through save, Apply and Refresh in turn,
 * while LateUpdate repeats Apply so that a joystick or music that turns up later is brought into
 * line too. Opening and closing pair one Pause with one Resume, guarded by _open.
 */
#include "game/presentation/SettingsPanel.h"

#include <cmath>
#include <iterator>

#include "engine/audio/SoundSource.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/boot/AdsCounter.h"
#include "game/player/JoystickSystem.h"
#include "platform/ISaveStore.h"

namespace {

std::string OnOff(bool on) { return on ? "On" : "Off"; }

// Labels are optional: one left unset in the scene is passed over.
void SetLabel(Text* label, const std::string& text) {
    if (label) label->text = text;
}

// Rounds to the nearest whole minute, halves upward for positive times: 90 seconds is 1.5 and
// reads "2 minutes", 60 reads "1 minute", and 20 reads "0 minutes".
std::string Minutes(float seconds) {
    const long whole = std::lround(seconds / 60.0f);
    return std::to_string(whole) + (whole == 1 ? " minute" : " minutes");
}

} // namespace

void SettingsPanel::Describe(FieldList<SettingsPanel>& f) {
    f.Field("panel", &SettingsPanel::panel)
        .Field("musicSource", &SettingsPanel::musicSource)
        .Field("musicLabel", &SettingsPanel::musicLabel)
        .Field("soundLabel", &SettingsPanel::soundLabel)
        .Field("vibrationLabel", &SettingsPanel::vibrationLabel)
        .Field("sideLabel", &SettingsPanel::sideLabel)
        .Field("deadZoneLabel", &SettingsPanel::deadZoneLabel)
        .Field("headingLabel", &SettingsPanel::headingLabel)
        .Field("contractLine1", &SettingsPanel::contractLine1)
        .Field("contractLine2", &SettingsPanel::contractLine2)
        .Field("contractLine3", &SettingsPanel::contractLine3)
        .Field("contractLine4", &SettingsPanel::contractLine4);
}

void SettingsPanel::Awake() {
    // Without a save store the settings keep their defaults.
    if (ISaveStore* store = GetWorld().Service<ISaveStore>()) _settings = GameSettings::Load(*store);
    // The world is given the address of this member, so later flips are seen through it without
    // registering again, and OnDestroy has to take it back.
    GetWorld().SetService<GameSettings>(&_settings);
    if (panel) panel->SetActive(false);
    Refresh();
}

void SettingsPanel::OnDestroy() {
    // Withdraws only its own settings; if another object has registered others since, those stay.
    if (GetWorld().Service<GameSettings>() == &_settings) GetWorld().SetService<GameSettings>(nullptr);
    // A panel destroyed while open still gives back its pause, which nothing else here would
    // release.
    if (_open) GetWorld().Resume(kPauseReason);
    _open = false;
}

void SettingsPanel::LateUpdate() { Apply(); }

// Safe to repeat every frame, since it acts on the music only when the setting and the playing
// state disagree. The joystick comes first because a missing music source ends the method early.
void SettingsPanel::Apply() {
    if (!_joystick) _joystick = GetWorld().GetScene().FindObjectOfType<JoystickSystem>(true);
    if (JoystickSystem* joystick = _joystick.Get()) joystick->keepHeadingWhileHeld = _settings.heldHeading;
    // The music's own start (and the remote "startWithMusic") decides whether it plays at
    // all; the setting only silences it, and gives back what it silenced.
    if (!musicSource) return;
    // Music that was not playing is not marked as stopped here, so switching the setting back on
    // does not start it.
    if (!_settings.music && musicSource->IsPlaying()) {
        musicSource->Stop();
        _musicStoppedHere = true;
    } else if (_settings.music && _musicStoppedHere) {
        musicSource->Play();
        _musicStoppedHere = false;
    }
}

// True means the method name was known, even when the setting's name was not; that case is logged
// and still counts as handled.
bool SettingsPanel::OnSignal(const std::string& method, const std::string& argument) {
    if (method == "OpenSettings") {
        OpenSettings();
        return true;
    }
    if (method == "CloseSettings") {
        CloseSettings();
        return true;
    }
    if (method == "ToggleSetting") {
        if (!ToggleSetting(argument))
            Debug::LogError("SettingsPanel: no setting named '{}' (music, sound, vibration, side, deadZone, heading)",
                            argument);
        return true;
    }
    return false;
}

void SettingsPanel::OpenSettings() {
    if (_open) return;
    _open = true;
    if (panel) panel->SetActive(true);
    GetWorld().Pause(kPauseReason);
    // The ad lines are built again from the counter as it stands at opening, which may differ from
    // Awake.
    Refresh();
}

void SettingsPanel::CloseSettings() {
    // A second close must not call Resume again for a pause already given back.
    if (!_open) return;
    _open = false;
    if (panel) panel->SetActive(false);
    GetWorld().Resume(kPauseReason);
}

// An unknown name returns before anything is saved or applied. The side wraps round by the
// remainder of three: 0 goes to 1, 1 to 2, and 2 + 1 = 3 back to 0.
bool SettingsPanel::ToggleSetting(const std::string& name) {
    if (name == "music")
        _settings.music = !_settings.music;
    else if (name == "sound")
        _settings.soundEffects = !_settings.soundEffects;
    else if (name == "vibration")
        _settings.vibration = !_settings.vibration;
    else if (name == "side")
        _settings.stickSide = static_cast<JoystickSide>((static_cast<int>(_settings.stickSide) + 1) % 3);
    else if (name == "deadZone")
        _settings.deadZone = !_settings.deadZone;
    else if (name == "heading")
        _settings.heldHeading = !_settings.heldHeading;
    else
        return false;
    if (ISaveStore* store = GetWorld().Service<ISaveStore>()) _settings.Save(*store);
    Apply(); // at once: the game is paused, no frame of it runs until the panel closes
    Refresh();
    return true;
}

// Either branch adds three lines and the last is shared, so there are always four, one for each
// contract label. The figures are read from the counter, so a grace of 300 seconds reads "none in
// your first 5 minutes,".
std::vector<std::string> SettingsPanel::AdContract() const {
    const AdsCounter* ads = GetWorld().GetScene().FindObjectOfType<AdsCounter>(true);
    std::vector<std::string> lines;
    if (ads && ads->canShow) {
        lines.push_back("Our ad promise: none in your first " + Minutes(ads->firstSessionGraceSeconds) + ",");
        lines.push_back("none for " + Minutes(ads->afterRewardedSeconds) + " after a video you chose,");
        lines.push_back("at most " + std::to_string(ads->maxPerHour) + " an hour, only after a purchase,");
    } else {
        // Reached with no counter in the scene or with one whose canShow is off; only the latter
        // says that ads between plays are off.
        lines.emplace_back(ads ? "Our ad promise: no ads between plays now," : "Our ad promise:");
        lines.emplace_back("videos only when you choose them,");
        lines.emplace_back("only after something you did,");
    }
    lines.emplace_back("never while you are idle or a panel is open.");
    return lines;
}

void SettingsPanel::Refresh() {
    SetLabel(musicLabel, "Music: " + OnOff(_settings.music));
    SetLabel(soundLabel, "Sound effects: " + OnOff(_settings.soundEffects));
    SetLabel(vibrationLabel, "Vibration: " + OnOff(_settings.vibration));
    SetLabel(sideLabel, "Joystick: " + JoystickSideName(_settings.stickSide));
    SetLabel(deadZoneLabel, "Dead zone: " + OnOff(_settings.deadZone));
    SetLabel(headingLabel, "Hold heading in turns: " + OnOff(_settings.heldHeading));
    const std::vector<std::string> contract = AdContract();
    Text* lines[] = {contractLine1, contractLine2, contractLine3, contractLine4};
    // A label beyond the last contract line would be emptied rather than keep old text.
    for (size_t i = 0; i < std::size(lines); ++i) SetLabel(lines[i], i < contract.size() ? contract[i] : "");
}
