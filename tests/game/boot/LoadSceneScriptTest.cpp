/*
 * Checks the loading scene's timing, progress label and remote config fetch, and the naming of
 * screenshots, all without loading a real scene. The fixture puts the scene together on a headless
 * world, and a scene-loader callback records the requested name and frame number. A watcher
 * component copies the label and bar fill into the fixture on each frame, so a test can read the
 * final screen once ticking stops. Fixture tests call Build first, because the world and component
 * pointers are null until then, and afterwards advance time themselves.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/routines/TaskRunner.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/boot/LoadSceneScript.h"
#include "game/boot/UtilScript.h"
#include "platform/IScreenCapture.h"
#include "platform/PlatformPump.h"
#include "tests/support/HeadlessWorld.h"

namespace {

constexpr float kFrame = HeadlessWorld::kFrame;

// Copies what the loading screen shows at the end of every frame, before a scene
// switch tears the screen down.
struct ScreenWatcher : Component {
    Image* bar = nullptr;
    Text* label = nullptr;
    // The copies live in the fixture rather than in the component, so they stay readable when the
    // watcher goes away with its scene.
    std::string* shownLabel = nullptr;
    float* shownFill = nullptr;
    void LateUpdate() override {
        *shownLabel = label->text;
        *shownFill = bar->FillAmount();
    }
};

// A loading scene built in code on a world with the simulated SDKs; the "MainScene"
// switch is recorded instead of loading a file.
class LoadSceneTest : public ::testing::Test {
protected:
    void Build(bool networkFails = false) {
        PlatformOptions options;
        options.inMemory = true;
        options.remoteConfigFile = std::filesystem::path(CLINIC_TEST_ASSETS) / "config/remote.json";
        // A fetch started at 1 s is answered at about 1.5 s, well ahead of the switch after 3 s.
        options.remoteConfigLatencySeconds = 0.5;
        options.remoteConfigFails = networkFails;
        platform = CreateLocalPlatformServices(options);
        headless = std::make_unique<HeadlessWorld>(7);
        world = &headless->world;
        world->SetService<IRemoteConfig>(platform->remoteConfig.get());
        world->AddSystem(std::make_unique<TaskRunner>());
        world->AddSystem(std::make_unique<PlatformPump>(*platform));
        world->SetService<ISocialSdk>(platform->socialSdk.get());
        world->SetService<IGameAnalyticsSdk>(platform->gameAnalytics.get());
        world->SetService<IPlatformServicesSdk>(platform->platformSdk.get());
        world->SetService<IAnalyticsLogger>(platform->analytics.get());
        // Returning true reports a successful load although no scene is built. The frame number is
        // the world's own count, which a test can compare with an exact frame.
        world->SetSceneLoader([this](World&, Scene& scene, const std::string& name) {
            loaded.push_back(name);
            loadedAtFrame = scene.GetWorld().Time().frameCount;
            return true;
        });
        GameObject* o = world->GetScene().CreateGameObject("loader");
        bar1 = o->AddComponent<Image>();
        label = o->AddComponent<Text>();
        script = o->AddComponent<LoadSceneScript>();
        script->bar1 = bar1;
        script->barValue = label;
        auto* watcher = o->AddComponent<ScreenWatcher>();
        // All four pointers must be set before the first tick, because LateUpdate dereferences
        // them unchecked.
        watcher->bar = bar1;
        watcher->label = label;
        watcher->shownLabel = &lastLabel;
        watcher->shownFill = &lastFill;
    }
    void TearDown() override {
        world = nullptr;
        headless.reset(); // before the platform services it was handed
    }

    // Ticks until the scene switch; lastLabel and lastFill then hold what the screen
    // showed in the frame that asked for it.
    void RunToSwitch() {
        // The cap of 400 ticks is about 6.7 s, over twice the loading time. If the switch never
        // comes the loop still ends, with loaded empty and loadedAtFrame at 0, so the caller's
        // expectations fail instead of the test hanging.
        for (int i = 0; i < 400 && loaded.empty(); ++i) world->Tick(kFrame);
    }

    std::unique_ptr<PlatformServices> platform;
    std::unique_ptr<HeadlessWorld> headless;
    World* world = nullptr;
    Image* bar1 = nullptr;
    Text* label = nullptr;
    LoadSceneScript* script = nullptr;
    std::vector<std::string> loaded;
    long loadedAtFrame = 0;
    std::string lastLabel;
    float lastFill = 0.0f;
};

TEST(LoadSceneLabel, RoundsHalvesToEvenBehindThePercentSign) {
    // 0.125 and 0.375 are exact in binary, so they are true ties: 12.5 goes down to the even 12
    // and 37.5 up to the even 38. 99.4 rounds down, so 100 does not show early.
    const std::pair<float, const char*> cases[] = {{0.0f, "%0"},  {0.125f, "%12"}, {0.375f, "%38"},
                                                   {0.5f, "%50"}, {0.994f, "%99"}, {1.0f, "%100"}};
    for (const auto& [progress, expected] : cases) EXPECT_EQ(LoadSceneScript::ProgressLabel(progress), expected);
}

TEST_F(LoadSceneTest, MainSceneIsRequestedOnTheFirstFramePastTheDurationWithAFullBar) {
    Build();
    world->Tick(kFrame);
    EXPECT_EQ(label->text, "%1") << "1/60 s of 3 s is 0.56 percent";
    RunToSwitch();
    // Comparing the whole list also catches a second request made in the same frame.
    ASSERT_EQ(loaded, (std::vector<std::string>{"MainScene"}));
    // 180 frames of 1/60 s reach 3.0 s, which is not past it; frame 181 is the first past.
    EXPECT_EQ(loadedAtFrame, 181);
    EXPECT_EQ(lastLabel, "%100");
    EXPECT_FLOAT_EQ(lastFill, 1.0f);
}

TEST_F(LoadSceneTest, FetchesAtOneSecondAndActivatesTheValues) {
    Build();
    LogCapture log;
    // Stops just short of the one-second mark; the next 0.05 s crosses it. The exact count of one
    // also shows that the fetch is not started again on each later frame.
    world->RunFor(0.98);
    EXPECT_EQ(log.Count("Fetching data..."), 0);
    world->RunFor(0.05);
    EXPECT_EQ(log.Count("Fetching data..."), 1);
    // Brings the total to 2.53 s, enough for the half-second latency but still before the scene
    // switch.
    world->RunFor(1.5);
    EXPECT_TRUE(log.Contains("Remote data loaded and ready for use. Last fetch time "));
    EXPECT_EQ(platform->remoteConfig->GetString("moneyValue"), "5");
}

TEST_F(LoadSceneTest, WithoutNetworkTheMainSceneStillLoadsOnTime) {
    Build(true);
    LogCapture log;
    RunToSwitch();
    // The same frame as in the run with a working network, so the switch does not wait for the
    // fetch to succeed.
    EXPECT_EQ(loadedAtFrame, 181);
    EXPECT_TRUE(log.Contains("FetchComplete was unsuccessful\nLastFetchStatus: Failure"));
    EXPECT_EQ(platform->remoteConfig->GetString("moneyValue"), "") << "nothing was ever activated";
}

TEST(UtilScriptTest, ScreenshotNameCarriesSizeAndLocalTime) {
    std::tm local{};
    local.tm_year = 2024 - 1900;
    // tm_mon counts from zero, so 4 is May and appears as 05 in the name.
    local.tm_mon = 4;
    local.tm_mday = 1;
    local.tm_hour = 13;
    local.tm_min = 45;
    local.tm_sec = 7;
    // A negative value lets mktime work out whether daylight saving applies, which keeps 13:45
    // local time in any time zone.
    local.tm_isdst = -1;
    const auto when = std::chrono::system_clock::from_time_t(std::mktime(&local)) + std::chrono::milliseconds(123);
    EXPECT_EQ(UtilScript::ScreenshotName(1080, 2400, when), "1080x2400_2024-05-01_13-45-07.123.png");
}

TEST(UtilScriptTest, TakeSSReturnsTheFileNameWithoutTheFolder) {
    struct FakeCapture : IScreenCapture {
        std::string path;
        int ScreenWidth() const override { return 540; }
        int ScreenHeight() const override { return 960; }
        bool CaptureToFile(const std::string& p) override {
            path = p;
            return true;
        }
        std::string DefaultFolder() const override { return "shots"; }
    } capture;
    World world;
    EXPECT_EQ(UtilScript::TakeSS(world), "") << "no capture facility in this world";
    world.SetService<IScreenCapture>(&capture);
    const std::string name = UtilScript::TakeSS(world);
    // rfind limited to position 0 is a prefix test. The rest of the name comes from the current
    // time and cannot be fixed here.
    EXPECT_EQ(name.rfind("540x960_", 0), 0u);
    EXPECT_EQ(capture.path, "shots/" + name);
    const std::string second = UtilScript::TakeSS(world, "elsewhere");
    EXPECT_EQ(capture.path, "elsewhere/" + second);
}

} // namespace
