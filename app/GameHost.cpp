#include "app/GameHost.h"

#include <cstdlib>

#include "app/Registration.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/boot/AdSoundCue.h"
#include "game/core/SoundCue.h"
#include "platform/IRemoteConfig.h"
#include "platform/PlatformPump.h"
#include "platform/ads/FullScreenAdPause.h"
#include "platform/ads/IAdMediation.h"

std::filesystem::path GameHost::DefaultAssetRoot() {
    if (const char* env = std::getenv("CLINIC_ASSETS"); env && *env) return env;
    return std::filesystem::path(CLINIC_SOURCE_DIR) / "assets";
}

GameHost::GameHost(HostOptions options) : _options(std::move(options)) {
    if (_options.assetRoot.empty()) _options.assetRoot = DefaultAssetRoot();
    RegisterAllComponents(_registry);

    PlatformOptions platformOptions;
    platformOptions.saveDirOption = _options.saveDir;
    platformOptions.inMemory = _options.inMemorySave;
    platformOptions.adSeed = _options.seed; // the simulated ad network replays with the run
    platformOptions.adsCloseWhenFinished = _options.adsCloseWhenFinished;
    platformOptions.remoteConfigFile = _options.remoteConfig ? std::filesystem::path(*_options.remoteConfig)
                                                             : _options.assetRoot / "config/remote.json";
    _platform = CreateLocalPlatformServices(platformOptions);

    _loader = std::make_unique<DataLoader>(_registry, _options.assetRoot);
    _world = std::make_unique<World>(_options.seed);
    AddEngineSystems(*_world);
    _world->AddSystem(std::make_unique<PlatformPump>(*_platform));
    if (_platform->ads) {
        _world->AddSystem(std::make_unique<FullScreenAdPause>(*_platform->ads));
        _world->AddSystem(std::make_unique<AdSoundCue>(*_platform->ads));
    }
    _world->SetService<ISaveStore>(_platform->saveStore.get());
    _world->SetService<IRemoteConfig>(_platform->remoteConfig.get());
    _world->SetService<IAnalyticsLogger>(_platform->analytics.get());
    _world->SetService<IAttributionTracker>(_platform->attribution.get());
    _world->SetService<ISocialSdk>(_platform->socialSdk.get());
    _world->SetService<IGameAnalyticsSdk>(_platform->gameAnalytics.get());
    _world->SetService<IPlatformServicesSdk>(_platform->platformSdk.get());
    _world->SetService<IHaptics>(_platform->haptics.get());
    _world->SetService<IAdMediation>(_platform->ads.get());
    _world->SetService<ISoundEffects>(&_sounds);
    _world->SetService<SoundBoard>(&_sounds);
    // Every button a finger clicks taps, in every scene: one place rather than one per button.
    if (auto* input = _world->GetSystem<InputSystem>()) {
        World* world = _world.get();
        (void)input->OnButtonClicked().Subscribe([world](Button&) { PlaySoundCue(*world, SoundEffect::UiTap); });
    }
    _world->SetService<DataLoader>(_loader.get());
    _world->SetSceneLoader(_loader->SceneLoader());
}

GameHost::~GameHost() {
    _world.reset(); // components may still call services while they are torn down
}

bool GameHost::Start() { return _world->LoadSceneNow(_options.firstScene); }

void GameHost::Tick(float dt) {
    _world->Tick(dt);
    _sounds.Update(_world->Time().realTime); // the celebrations asked for in this frame take their turn
    // The store looks for another program's saves here, once a frame, rather than at every read.
    if (ISaveStore* store = _world->Service<ISaveStore>()) store->OnFrameEnd();
    if (!_failureShown && !_world->FailedScene().empty()) ShowLoadFailure();
    UpdateSaveNotice();
}

void GameHost::UpdateSaveNotice() {
    ISaveStore* store = _world->Service<ISaveStore>();
    const SaveHealth health = store ? store->Health() : SaveHealth{};
    const std::string line =
        health.Saving() ? std::string() : "Progress is not being saved: " + std::string(SaveTroubleText(health.trouble));
    if (line.empty()) {
        if (Text* shown = _saveNotice.Get()) shown->GetGameObject().SetActive(false);
        _saveNoticeText.clear();
        return;
    }
    Text* label = _saveNotice.Get();
    if (!label) {
        // A scene of its own every time the scene changes: the notice outlives no scene.
        Scene& scene = _world->GetScene();
        GameObject* notice = scene.CreateGameObject("SaveNotice");
        notice->AddComponent<Canvas>();
        notice->AddComponent<RectTransform>();
        GameObject* labelObject = scene.CreateGameObject("Line", &notice->GetTransform());
        auto* rect = labelObject->AddComponent<RectTransform>();
        rect->sizeDelta = Vector2(960.0f, 90.0f);        // canvas units of the 1080 x 1920 screen
        rect->SetAnchoredPosition(Vector2(0.0f, 600.0f)); // under the wallet, the star bar and Settings
        label = labelObject->AddComponent<Text>();
        label->fontSize = 34.0f;
        label->color = Color{1.0f, 0.78f, 0.35f, 1.0f}; // amber: a warning, not an error
        _saveNotice = label;
        _saveNoticeText.clear();
        if (health.detail.empty())
            Debug::LogWarning("save store: {}", line);
        else
            Debug::LogWarning("save store: {} ({})", line, health.detail);
    }
    label->GetGameObject().SetActive(true);
    if (line != _saveNoticeText) label->text = _saveNoticeText = line;
}

std::string GameHost::LoadFailure() const {
    const std::string& scene = _world->FailedScene();
    if (scene.empty()) return {};
    const std::string& why = _loader->LastSceneError();
    return "the scene \"" + scene + "\" could not be loaded" + (why.empty() ? std::string() : ": " + why);
}

void GameHost::ShowLoadFailure() {
    _failureShown = true;
    Scene& scene = _world->GetScene();
    GameObject* screen = scene.CreateGameObject("LoadError");
    screen->AddComponent<Canvas>();
    screen->AddComponent<RectTransform>();
    // Labels draw one line each, wrapped to their rect: a title, the file and why, a hint.
    // Canvas units of the 1080 x 1920 reference screen: 960 wide keeps clear of a phone's edges.
    auto addLabel = [&](const char* name, float y, float height, float size, std::string line) {
        GameObject* label = scene.CreateGameObject(name, &screen->GetTransform());
        auto* rect = label->AddComponent<RectTransform>();
        rect->sizeDelta = Vector2(960.0f, height);
        rect->SetAnchoredPosition(Vector2(0.0f, y));
        auto* text = label->AddComponent<Text>();
        text->fontSize = size;
        text->text = std::move(line);
    };
    addLabel("Title", 360.0f, 120.0f, 64.0f, "The game could not start");
    addLabel("Message", 0.0f, 480.0f, 40.0f, LoadFailure());
    addLabel("Hint", -380.0f, 160.0f, 36.0f, "Your saved progress is untouched. Update or reinstall the game.");
}
