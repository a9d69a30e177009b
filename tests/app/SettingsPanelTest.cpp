/*
 * Plays the real scene headlessly and works the settings panel by tapping its buttons by name.
 * Each test gets a host from Start(), taps toggles between opening and closing the panel, then
 * reads the outcome from labels, the music source, the world clock, the joystick, the haptics
 * counter or the save store. Hosts started within one test share the fixture's save folder, which
 * is how a second start can see what the first one saved.
 */
#include <gtest/gtest.h>

#include "app/GameHost.h"
#include "engine/audio/SoundSource.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/economy/HapticPulse.h"
#include "game/player/JoystickSystem.h"
#include "game/presentation/SettingsPanel.h"
#include "platform/simulated/CountingHaptics.h"
#include "tests/support/HeadlessGame.h"
#include "tests/support/TempSaveDir.h"

namespace {

using HeadlessGame::kFrame;

// The real level with its HUD, played by touch on a save folder of its own.
class SettingsPanelTest : public ::testing::Test {
protected:
    // Half a simulated second is played before the host is handed over, so tests tap a scene that
    // is already running. The start is checked with EXPECT because gtest's ASSERT macros need a
    // function returning void.
    std::unique_ptr<GameHost> Start() {
        auto host = HeadlessGame::Make(HeadlessGame::Options("MainScene", dir));
        EXPECT_TRUE(host->Start());
        HeadlessGame::RunSeconds(*host, 0.5);
        return host;
    }
    // The search result is dereferenced at once, so call this only while the loaded scene holds a
    // panel.
    static SettingsPanel& Panel(GameHost& host) {
        return *host.GetWorld().GetScene().FindObjectOfType<SettingsPanel>(true);
    }

    TempSaveDir dir;
};

TEST_F(SettingsPanelTest, TheGearOpensAPanelThatPausesTheGameAndItsTogglesWorkWhilePaused) {
    auto host = Start();
    World& world = host->GetWorld();
    HeadlessGame::Tap(*host, "SettingsButton");
    ASSERT_TRUE(Panel(*host).IsOpen());
    EXPECT_TRUE(world.IsPaused());
    // Read after the panel has opened, so the equality below covers both toggle taps.
    const double frozen = world.Time().time;
    HeadlessGame::Tap(*host, "MusicToggle");
    HeadlessGame::Tap(*host, "JoystickSideToggle");
    EXPECT_EQ(Panel(*host).musicLabel->text, "Music: Off");
    EXPECT_EQ(Panel(*host).sideLabel->text, "Joystick: Left");
    EXPECT_FALSE(Panel(*host).musicSource->IsPlaying()) << "silenced at once, under the pause";
    EXPECT_DOUBLE_EQ(world.Time().time, frozen);
    HeadlessGame::Tap(*host, "CloseSettingsButton");
    EXPECT_FALSE(Panel(*host).IsOpen());
    EXPECT_FALSE(world.IsPaused());
    HeadlessGame::RunSeconds(*host, 0.5);
    EXPECT_GT(world.Time().time, frozen + 0.4) << "the game goes on";
}

TEST_F(SettingsPanelTest, SettingsAreSavedUnderTheirOwnKeysAndReadAtTheNextStart) {
    {
        // The inner scope destroys the first host before the second starts, so the values checked
        // below come from the save folder and not from a live panel.
        auto host = Start();
        HeadlessGame::Tap(*host, "SettingsButton");
        // The side toggle is tapped twice on purpose: the first tap gives Left and the second
        // gives Right, which is stored as 2.
        for (const char* toggle : {"MusicToggle", "SoundEffectsToggle", "VibrationToggle", "JoystickSideToggle",
                                   "JoystickSideToggle", "DeadZoneToggle", "HoldHeadingToggle"})
            HeadlessGame::Tap(*host, toggle);
        HeadlessGame::Tap(*host, "CloseSettingsButton");
    }
    auto host = Start();
    const GameSettings& s = Panel(*host).Settings();
    EXPECT_FALSE(s.music);
    EXPECT_FALSE(s.soundEffects);
    EXPECT_FALSE(s.vibration);
    EXPECT_EQ(s.stickSide, JoystickSide::Right);
    EXPECT_TRUE(s.deadZone);
    EXPECT_FALSE(s.heldHeading);
    EXPECT_FALSE(Panel(*host).musicSource->IsPlaying());
    EXPECT_EQ(Panel(*host).deadZoneLabel->text, "Dead zone: On");
    ISaveStore& store = *host->Platform().saveStore;
    // The fallbacks, -1 and true, differ from the expected values, so a key that was never written
    // fails the test.
    EXPECT_EQ(store.GetInt(GameSettings::kStickSideKey, -1), 2);
    EXPECT_FALSE(store.GetBool(GameSettings::kVibrationKey, true));
}

TEST_F(SettingsPanelTest, EachSettingTakesEffect) {
    auto host = Start();
    World& world = host->GetWorld();
    auto& haptics = static_cast<CountingHaptics&>(*host->Platform().haptics);
    auto* joystick = world.GetScene().FindObjectOfType<JoystickSystem>();
    ASSERT_TRUE(joystick);
    auto* input = world.GetSystem<InputSystem>();
    const Vector2 screen = world.GetSystem<UiSystem>()->ScreenSize();
    // Plays one whole drag with finger 5 and returns the stick's reading, taken while the finger
    // is still down. The frame after the release lets the next call begin with a free stick.
    auto steerFrom = [&](Vector2 at, Vector2 push) {
        input->PressFinger(5, at);
        host->Tick(kFrame);
        input->MoveFinger(5, at + push);
        host->Tick(kFrame);
        const float reading = joystick->normalizedInput;
        input->ReleaseFinger(5);
        host->Tick(kFrame);
        return reading;
    };
    const Vector2 leftHalf(screen.x * 0.25f, screen.y * 0.3f), rightHalf(screen.x * 0.75f, screen.y * 0.3f);
    const Vector2 nudge(6.0f, 0.0f), push(300.0f, 0.0f);
    // Before any toggle both halves of the screen steer, which gives the checks after the panel
    // closes something to differ from.
    EXPECT_GT(steerFrom(rightHalf, push), 0.9f);
    EXPECT_GT(steerFrom(leftHalf, nudge), 0.0f) << "without a dead zone a nudge moves";

    EXPECT_TRUE(joystick->keepHeadingWhileHeld);
    HeadlessGame::Tap(*host, "SettingsButton");
    HeadlessGame::Tap(*host, "VibrationToggle");
    HeadlessGame::Tap(*host, "JoystickSideToggle"); // left
    HeadlessGame::Tap(*host, "DeadZoneToggle");
    HeadlessGame::Tap(*host, "HoldHeadingToggle");
    HeadlessGame::Tap(*host, "CloseSettingsButton");
    EXPECT_FALSE(joystick->keepHeadingWhileHeld);
    const int pulses = haptics.LightImpactCount();
    PlayLightImpact(world);
    EXPECT_EQ(haptics.LightImpactCount(), pulses) << "vibration off";
    EXPECT_EQ(steerFrom(rightHalf, push), 0.0f) << "the stick lives on the left half now";
    EXPECT_GT(steerFrom(leftHalf, push), 0.9f);
    EXPECT_EQ(steerFrom(leftHalf, nudge), 0.0f) << "the dead zone swallows a nudge";
}

} // namespace
