#include <gtest/gtest.h>

#include <fstream>

#include "platform/PlatformServices.h"
#include "platform/SavePaths.h"
#include "platform/simulated/CountingHaptics.h"
#include "platform/simulated/SimulatedAnalytics.h"
#include "platform/simulated/SimulatedSdks.h"
#include "platform/sqlite/SqliteSaveStore.h"
#include "tests/support/TempSaveDir.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
std::vector<json> ReadJsonLines(const fs::path& file) {
    std::vector<json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
    return lines;
}
} // namespace

TEST(SimulatedAnalyticsTest, EachEventIsOneJsonLineInTheFileAndInMemory) {
    TempSaveDir dir;
    PlatformScheduler scheduler;
    SimulatedAnalyticsLogger analytics(dir / "analytics.jsonl", &scheduler);
    scheduler.Update(12.5);
    analytics.LogEvent("inter_attempt");
    analytics.LogEvent("Int_watched");
    EXPECT_EQ(analytics.SentEvents(), (std::vector<std::string>{"inter_attempt", "Int_watched"}));
    auto lines = ReadJsonLines(dir / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "inter_attempt");
    EXPECT_EQ(lines[0]["t"], 12.5);
    EXPECT_EQ(lines, analytics.Log().Lines());
}

TEST(SimulatedAnalyticsTest, EventsAreDroppedWhileCollectionIsOff) {
    SimulatedAnalyticsLogger analytics({}, nullptr);
    analytics.SetAnalyticsCollectionEnabled(false);
    analytics.LogEvent("reward_attempt");
    analytics.SetAnalyticsCollectionEnabled(true);
    analytics.LogEvent("Rw_watched");
    EXPECT_EQ(analytics.SentEvents(), std::vector<std::string>{"Rw_watched"});
    EXPECT_TRUE(analytics.IsCollectionEnabled());
}

TEST(SimulatedAnalyticsTest, NothingSentLeavesNoFile) {
    TempSaveDir dir;
    { SimulatedAnalyticsLogger analytics(dir / "analytics.jsonl", nullptr); }
    EXPECT_FALSE(fs::exists(dir / "analytics.jsonl"));
}

TEST(SimulatedAttributionTest, AdRevenueRecordsKeepEveryField) {
    TempSaveDir dir;
    SimulatedAttributionTracker tracker(dir / "attribution.jsonl", nullptr);
    tracker.TrackAdRevenue({"simulated_mediation", 0.0125, "USD", "9b3e5d7f1a2c4e60", "SimNetwork", "inter_main"});
    ASSERT_EQ(tracker.Records().size(), 1u);
    auto lines = ReadJsonLines(dir / "attribution.jsonl");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["source"], "simulated_mediation");
    EXPECT_EQ(lines[0]["revenue"], 0.0125);
    EXPECT_EQ(lines[0]["currency"], "USD");
    EXPECT_EQ(lines[0]["adUnit"], "9b3e5d7f1a2c4e60");
    EXPECT_EQ(lines[0]["network"], "SimNetwork");
    EXPECT_EQ(lines[0]["placement"], "inter_main");
}

TEST(SimulatedSocialSdkTest, InitCompletesFromThePumpThenReportsActivation) {
    PlatformScheduler scheduler;
    SimulatedSocialSdk sdk(scheduler, {});
    bool completed = false;
    sdk.Init([&] { completed = true; });
    EXPECT_FALSE(completed);
    EXPECT_FALSE(sdk.IsInitialized());
    scheduler.Update(0.016);
    EXPECT_TRUE(completed);
    EXPECT_TRUE(sdk.IsInitialized());
    sdk.ActivateApp();
    sdk.LogAppEvent(ISocialSdk::kActivatedAppEvent);
    EXPECT_EQ(sdk.ActivationCount(), 1);
    EXPECT_EQ(sdk.Log().Lines().back()["event"], "fb_mobile_activate_app");
}

TEST(SimulatedSocialSdkTest, AFailedInitStillCallsBack) {
    PlatformScheduler scheduler;
    SimulatedSocialSdk sdk(scheduler, {});
    sdk.SetInitSucceeds(false);
    bool completed = false;
    sdk.Init([&] { completed = true; });
    scheduler.Update(0.016);
    EXPECT_TRUE(completed);
    EXPECT_FALSE(sdk.IsInitialized());
}

TEST(SimulatedStartupSdksTest, GameAnalyticsStartsAndTheDependencyCheckReportsAvailable) {
    PlatformScheduler scheduler;
    SimulatedGameAnalyticsSdk gameAnalytics({}, &scheduler);
    gameAnalytics.Initialize();
    EXPECT_TRUE(gameAnalytics.IsInitialized());
    EXPECT_EQ(gameAnalytics.Log().Lines().size(), 1u);

    SimulatedPlatformServicesSdk sdk(scheduler);
    std::optional<DependencyStatus> status;
    sdk.CheckAndFixDependenciesAsync([&](DependencyStatus s) { status = s; });
    EXPECT_FALSE(status.has_value());
    scheduler.Update(0.016);
    EXPECT_EQ(status, DependencyStatus::Available);
}

TEST(CountingHapticsTest, CountsLightImpactPulses) {
    CountingHaptics haptics;
    IHaptics& asInterface = haptics;
    asInterface.PlayLightImpact();
    asInterface.PlayLightImpact();
    EXPECT_EQ(haptics.LightImpactCount(), 2);
    haptics.ResetCount();
    EXPECT_EQ(haptics.LightImpactCount(), 0);
}

TEST(PlatformServicesTest, LocalServicesShareTheSaveFolder) {
    TempSaveDir dir;
    PlatformOptions options;
    options.saveDirOption = dir.Path().string();
    options.remoteConfigFile = dir / "server.json";
    { std::ofstream(dir / "server.json") << R"({"canShowInter": true})"; }
    auto services = CreateLocalPlatformServices(options);
    EXPECT_EQ(services->saveDirectory, dir.Path());
    services->saveStore->SetInt("MONEY", 60);
    services->analytics->LogEvent("inter_attempt");
    services->attribution->TrackAdRevenue({"src", 0.01, "USD", "unit", "net", "place"});
    services->gameAnalytics->Initialize();
    services->socialSdk->Init(nullptr);
    services->remoteConfig->FetchAsync(0.0, nullptr);
    services->Update(1.0);
    services->remoteConfig->ActivateAsync(nullptr);
    services->Update(1.1);
    services->haptics->PlayLightImpact();
    EXPECT_TRUE(services->remoteConfig->GetBool("canShowInter"));
    for (const char* file : {kSaveDatabaseFileName, kActivatedRemoteConfigFileName, "analytics.jsonl",
                             "attribution.jsonl", "game_analytics.jsonl", "social.jsonl"})
        EXPECT_TRUE(fs::exists(dir / file)) << file;
}

TEST(PlatformServicesTest, InMemoryServicesWriteNoFile) {
    TempSaveDir dir;
    PlatformOptions options;
    options.inMemory = true;
    options.saveDirOption = dir.Path().string();
    auto services = CreateLocalPlatformServices(options);
    services->saveStore->SetInt("MONEY", 60);
    services->analytics->LogEvent("inter_attempt");
    EXPECT_EQ(services->saveStore->GetInt("MONEY", 50), 60);
    EXPECT_TRUE(fs::is_empty(dir.Path()));
    EXPECT_TRUE(services->saveDirectory.empty());
}
