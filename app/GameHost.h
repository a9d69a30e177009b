#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "engine/data/DataLoader.h"
#include "platform/PlatformServices.h"
#include "platform/SoundBoard.h"

struct HostOptions {
    uint32_t seed = 1;
    std::optional<std::string> saveDir;      // `--save-dir`; else the player's data folder
    std::optional<std::string> remoteConfig; // `--remote-config FILE`
    std::filesystem::path assetRoot;         // empty: the assets folder of the source tree
    std::string firstScene = "Loading";
    bool inMemorySave = false;        // tests: nothing is written to disk
    bool adsCloseWhenFinished = true; // headless: nobody presses an ad's close control
};

// One running game without a window: the world with every engine system, the
// registry of every component type, the data loader and the platform services.
// The window and the browser wrap the same host and add drawing and real input.
// Owns all of them; the world is destroyed before the services it uses.
class GameHost {
public:
    explicit GameHost(HostOptions options);
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    // Loads the first scene. False (and a log line) when it cannot be loaded.
    bool Start();
    // One frame of dt seconds: the world's tick, with the platform pump inside it. After a
    // scene switch that did not load, the world shows the load-error screen instead.
    void Tick(float dt);
    // Why the game cannot go on: a scene that did not load, naming its file and the
    // loader's message. Empty while every scene has loaded. Headless runs stop on it.
    [[nodiscard]] std::string LoadFailure() const;

    [[nodiscard]] World& GetWorld() { return *_world; }
    [[nodiscard]] PlatformServices& Platform() { return *_platform; }
    [[nodiscard]] DataLoader& Loader() { return *_loader; }
    // The sound rules and counts of this game; the window and the page attach its output.
    [[nodiscard]] SoundBoard& Sounds() { return _sounds; }
    [[nodiscard]] const HostOptions& Options() const { return _options; }

    // The assets folder of this build: CLINIC_ASSETS, else the source tree's assets/.
    [[nodiscard]] static std::filesystem::path DefaultAssetRoot();

private:
    // Builds one screen into the (empty) world saying which file failed: the window and
    // the page draw it with the normal renderer, so the player sees why, not a blank game.
    void ShowLoadFailure();
    // Keeps a line at the top of the screen while the save store is not saving, saying why,
    // in every scene; none while it saves. Drawn by the normal renderer (window and page).
    void UpdateSaveNotice();

    HostOptions _options;
    bool _failureShown = false;
    Ref<Text> _saveNotice;       // the notice's label in the current scene, if shown
    std::string _saveNoticeText; // what it says
    ComponentRegistry _registry;
    std::unique_ptr<PlatformServices> _platform;
    SoundBoard _sounds; // before the world: its output, a world system, detaches as the world goes
    std::unique_ptr<DataLoader> _loader;
    std::unique_ptr<World> _world;
};
