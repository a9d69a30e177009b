#pragma once
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/GameHost.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/TempSaveDir.h"

// The shipped game headless, on the host `clinic sim` runs, for the tests that link the app
// (tests/app, tests/bot): a GameHost on one scene of the game's assets, stepped in the
// headless world's frame through the host, so its after-frame work (the sound board, the
// save notice, the load-failure screen) runs as in play. Free functions over GameHost, so a
// test that restarts the game makes as many hosts as it likes.
namespace HeadlessGame {

constexpr float kFrame = HeadlessWorld::kFrame;

// The level (or another scene) with its saves in memory: nothing is written to disk.
inline HostOptions Options(const std::string& scene = "MainScene") {
    HostOptions options;
    options.inMemorySave = true;
    options.firstScene = scene;
    return options;
}
// The level on a save folder of the test's own, for saves that outlive one game.
inline HostOptions Options(const std::string& scene, const TempSaveDir& saves) {
    HostOptions options;
    options.saveDir = saves.Path().string();
    options.firstScene = scene;
    return options;
}
// A host of the options, not started yet (a test may prepare its save store first).
inline std::unique_ptr<GameHost> Make(const HostOptions& options = Options()) {
    return std::make_unique<GameHost>(options);
}

inline void Frames(GameHost& host, long count) {
    for (long i = 0; i < count; ++i) host.Tick(kFrame);
}
// Whole frames until `seconds` have passed, counted as World::RunFor counts them.
inline void RunSeconds(GameHost& host, double seconds) {
    for (double elapsed = 0.0; elapsed < seconds - 1e-9; elapsed += static_cast<double>(kFrame)) host.Tick(kFrame);
}

// A finger on the named button, as on the phone: down, a frame, up, a frame. A missing
// button fails the test; false then.
inline bool Tap(GameHost& host, const std::string& buttonName, int finger = 3) {
    GameObject* object = nullptr;
    for (Button* b : host.GetWorld().GetScene().FindObjectsOfType<Button>(true))
        if (b->GetGameObject().Name() == buttonName) object = &b->GetGameObject();
    EXPECT_TRUE(object) << "no button " << buttonName;
    if (!object) return false;
    const Vector3 p = object->GetTransform().Position(); // a screen canvas places UI in pixels
    auto* input = host.GetWorld().GetSystem<InputSystem>();
    input->PressFinger(finger, {p.x, p.y});
    host.Tick(kFrame);
    input->ReleaseFinger(finger);
    host.Tick(kFrame);
    return true;
}

} // namespace HeadlessGame
