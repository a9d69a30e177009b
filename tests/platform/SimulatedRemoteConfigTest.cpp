/*
 * Tests a remote config service whose server is a JSON document on disk. FetchAsync and
 * ActivateAsync start work that completes when the test advances the scheduler with Update, so
 * timing is under the test's control. Values pass through three stages: the server document, the
 * fetched set, and the active set that the getters read. Fetched and active values are kept
 * between launches, in a file or through a pair of read and write functions. A new launch is
 * played by building another service over the same kept values.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "platform/simulated/SimulatedRemoteConfig.h"
#include "tests/support/TempSaveDir.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {
void WriteText(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::trunc);
    out << text;
}

// A server document, the folder that keeps activated values, a hand-driven pump and
// a fixed wall clock.
class SimulatedRemoteConfigTest : public ::testing::Test {
protected:
    SimulatedRemoteConfigTest() {
        WriteText(server, R"({"showInterAdsTime": 60, "canShowInter": true, "moneyValue": "5", "ratio": 2.5})");
    }

    // Services made from one fixture share the document, kept file, scheduler and clock, so a
    // second call acts as the next launch.
    std::unique_ptr<SimulatedRemoteConfig> Make() {
        SimulatedRemoteConfigOptions options;
        options.serverDocument = server;
        options.keptValuesFile = dir / "remote_config.json";
        options.latencySeconds = 0.5;
        // Reads wallNow at the time of the call, so a test can move the clock after the service is
        // made.
        options.wallClock = [this] { return wallNow; };
        return std::make_unique<SimulatedRemoteConfig>(scheduler, std::move(options));
    }

    // Fetch with expiration 0, pump past the latency, activate, pump once more.
    void FetchAndActivate(SimulatedRemoteConfig& config) {
        config.FetchAsync(0.0, nullptr);
        // One second clears the 0.5 s latency. Update takes the new time, not a step, hence the
        // sum with Now.
        scheduler.Update(scheduler.Now() + 1.0);
        config.ActivateAsync(nullptr);
        scheduler.Update(scheduler.Now() + 0.016);
    }

    TempSaveDir dir;
    // Initialised from dir, so it must stay declared after it; both are ready when the constructor
    // body writes the document.
    fs::path server = dir / "remote.json";
    PlatformScheduler scheduler;
    std::chrono::system_clock::time_point wallNow = std::chrono::system_clock::time_point(1714570000s);
};
} // namespace

TEST_F(SimulatedRemoteConfigTest, FetchCompletesInsideThePumpAfterTheLatency) {
    auto config = Make();
    std::optional<FetchResult> result;
    scheduler.Update(1.0);
    config->FetchAsync(0.0, [&](const FetchResult& r) { result = r; });
    EXPECT_EQ(config->Info().lastFetchStatus, LastFetchStatus::Pending);
    // The fetch started at 1.0 with a latency of 0.5, so it is due at 1.5: 1.4 is too early, and
    // 1.5 itself is enough.
    scheduler.Update(1.4);
    EXPECT_FALSE(result.has_value());
    scheduler.Update(1.5);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->status, LastFetchStatus::Success);
    EXPECT_FALSE(result->fromCache);
    EXPECT_EQ(config->Info().lastFetchStatus, LastFetchStatus::Success);
    EXPECT_EQ(config->Info().fetchTime, wallNow);
}

TEST_F(SimulatedRemoteConfigTest, FetchedValuesAreReadOnlyAfterActivation) {
    auto config = Make();
    config->FetchAsync(0.0, nullptr);
    scheduler.Update(1.0);
    EXPECT_EQ(config->GetLong("showInterAdsTime"), 0) << "fetched, not yet active";
    // An optional tells a callback that has not run from one that reported false.
    std::optional<bool> changed;
    config->ActivateAsync([&](bool c) { changed = c; });
    EXPECT_FALSE(changed.has_value()) << "activation also completes from the pump";
    scheduler.Update(1.1);
    EXPECT_EQ(changed, true);
    EXPECT_EQ(config->GetLong("showInterAdsTime"), 60);
    EXPECT_TRUE(config->GetBool("canShowInter"));
    EXPECT_EQ(config->GetString("moneyValue"), "5");
    EXPECT_EQ(config->GetLong("moneyValue"), 5);
    EXPECT_EQ(config->GetString("showInterAdsTime"), "60");
    EXPECT_EQ(config->GetLong("ratio"), 2) << "a fraction reads as its integer part";

    // The first activation used up the fetched set, so with no fetch in between this one must
    // report no change.
    config->ActivateAsync([&](bool c) { changed = c; });
    scheduler.Update(1.2);
    EXPECT_EQ(changed, false) << "nothing new to activate";
}

TEST_F(SimulatedRemoteConfigTest, KeysTheServiceDoesNotHoldReadAsEmptyValues) {
    auto config = Make();
    FetchAndActivate(*config);
    EXPECT_EQ(config->GetLong("startWithMusic"), 0);
    EXPECT_FALSE(config->GetBool("startWithMusic"));
    EXPECT_EQ(config->GetString("startWithMusic"), "");
    EXPECT_FALSE(config->HasKey("startWithMusic"));
}

TEST_F(SimulatedRemoteConfigTest, BooleansReadTheWayTheRealServiceReadsThem) {
    WriteText(server, R"({"a": "TRUE", "b": "1", "c": "yes", "d": "off", "e": 0, "f": "maybe"})");
    auto config = Make();
    FetchAndActivate(*config);
    EXPECT_TRUE(config->GetBool("a"));
    EXPECT_TRUE(config->GetBool("b"));
    EXPECT_TRUE(config->GetBool("c"));
    EXPECT_FALSE(config->GetBool("d"));
    EXPECT_FALSE(config->GetBool("e"));
    // Capturing begins after the readable values; "maybe" is not taken as a yes or a no, so it
    // reads as false with a log line naming the key.
    LogCapture log;
    EXPECT_FALSE(config->GetBool("f"));
    EXPECT_TRUE(log.Contains("\"f\""));
}

TEST_F(SimulatedRemoteConfigTest, AFailingServerGivesFailureAndKeepsTheActiveValues) {
    auto config = Make();
    FetchAndActivate(*config);
    config->SetFailFetches(true);
    LogCapture log;
    std::optional<FetchResult> result;
    config->FetchAsync(0.0, [&](const FetchResult& r) { result = r; });
    scheduler.Update(scheduler.Now() + 1.0);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->status, LastFetchStatus::Failure);
    EXPECT_EQ(config->Info().lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(config->GetLong("showInterAdsTime"), 60);
}

TEST_F(SimulatedRemoteConfigTest, AMalformedDocumentIsAFailureWithALineNamingTheFile) {
    // Cut-off JSON, valid JSON that is not an object, and an empty file must fail alike.
    for (const char* document : {R"({"showInterAdsTime": 60,)", "[1, 2, 3]", ""}) {
        WriteText(server, document);
        auto config = Make();
        LogCapture log;
        std::optional<FetchResult> result;
        config->FetchAsync(0.0, [&](const FetchResult& r) { result = r; });
        scheduler.Update(scheduler.Now() + 1.0);
        ASSERT_TRUE(result.has_value()) << document;
        EXPECT_EQ(result->status, LastFetchStatus::Failure) << document;
        ASSERT_EQ(log.Lines().size(), 1u) << document;
        EXPECT_TRUE(log.Contains(server.string())) << document;
        // A failed fetch leaves the fetch time at its default, the epoch, as this service has had
        // no successful one.
        EXPECT_EQ(config->Info().fetchTime, std::chrono::system_clock::time_point{});
    }
}

TEST_F(SimulatedRemoteConfigTest, AMissingDocumentIsAFailure) {
    fs::remove(server);
    auto config = Make();
    LogCapture log;
    std::optional<FetchResult> result;
    config->FetchAsync(0.0, [&](const FetchResult& r) { result = r; });
    scheduler.Update(1.0);
    EXPECT_EQ(result->status, LastFetchStatus::Failure);
    EXPECT_TRUE(log.Contains("--remote-config"));
}

TEST_F(SimulatedRemoteConfigTest, ActivatedValuesAreThereAtTheNextLaunch) {
    {
        auto config = Make();
        FetchAndActivate(*config);
    }
    // The server now says 5, so reading 60 proves the value came from the kept file.
    WriteText(server, R"({"showInterAdsTime": 5})");
    auto next = Make();
    EXPECT_EQ(next->GetLong("showInterAdsTime"), 60) << "no fetch yet: the last launch's values";
    EXPECT_EQ(next->Info().fetchTime, wallNow);
    EXPECT_TRUE(fs::exists(dir / "remote_config.json"));
}

TEST_F(SimulatedRemoteConfigTest, FetchedButNotActivatedValuesWaitForActivationAtTheNextLaunch) {
    {
        auto config = Make();
        config->FetchAsync(0.0, nullptr);
        // Past the latency, so the values are fetched and kept, but the service ends without
        // activating them.
        scheduler.Update(1.0);
    }
    auto next = Make();
    EXPECT_EQ(next->GetLong("showInterAdsTime"), 0);
    // No fetch in this launch: the activation works on the set kept by the previous one.
    next->ActivateAsync(nullptr);
    scheduler.Update(2.0);
    EXPECT_EQ(next->GetLong("showInterAdsTime"), 60);
}

TEST_F(SimulatedRemoteConfigTest, AnUnreadableKeptFileStartsEmptyWithALogLine) {
    // Valid JSON, yet not accepted as a kept file: nothing is taken from it, not even x.
    WriteText(dir / "remote_config.json", R"({"activated": {"x": 1}})");
    LogCapture log;
    auto config = Make();
    EXPECT_FALSE(config->HasKey("x"));
    EXPECT_EQ(log.Lines().size(), 1u);
}

// A platform without files keeps the values through its own store (the browser's storage).
TEST_F(SimulatedRemoteConfigTest, KeptTextCarriesTheValuesToTheNextLaunchInPlaceOfTheFile) {
    std::optional<std::string> stored;
    bool refuse = false;
    // Each call is a launch over the same stored text; the lambdas hold references to stored and
    // refuse, so changes made further down reach them.
    auto makeKept = [&] {
        SimulatedRemoteConfigOptions options;
        options.serverDocument = server;
        options.keptValuesFile = dir / "remote_config.json"; // the kept text wins over it
        // The reader gives nullopt when nothing was stored, and the writer returns false when the
        // text was not taken.
        options.keptText = RemoteConfigKeptText{"test storage", [&] { return stored; },
                                                [&](const std::string& text) {
                                                    if (refuse) return false;
                                                    stored = text;
                                                    return true;
                                                }};
        options.wallClock = [this] { return wallNow; };
        return std::make_unique<SimulatedRemoteConfig>(scheduler, std::move(options));
    };
    {
        auto config = makeKept();
        FetchAndActivate(*config);
    }
    ASSERT_TRUE(stored.has_value());
    EXPECT_FALSE(fs::exists(dir / "remote_config.json"));
    EXPECT_EQ(makeKept()->GetLong("showInterAdsTime"), 60);

    // Writes now fail: the service must log it, and the first line has to carry the name given
    // with the kept text.
    refuse = true;
    LogCapture log;
    FetchAndActivate(*makeKept());
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_NE(log.Lines()[0].find("test storage"), std::string::npos) << log.Lines()[0];

    stored = "not json";
    LogCapture unreadable;
    EXPECT_FALSE(makeKept()->HasKey("showInterAdsTime"));
    EXPECT_EQ(unreadable.Lines().size(), 1u);
}

TEST_F(SimulatedRemoteConfigTest, ACacheExpirationReusesRecentValuesWithoutAskingTheServer) {
    auto config = Make();
    FetchAndActivate(*config);
    WriteText(server, R"({"showInterAdsTime": 5})");
    // 30 s is within the 3600 s expiration, so the fetch answers from the cache and the server's 5
    // goes unread.
    wallNow += 30s;
    std::optional<FetchResult> result;
    config->FetchAsync(3600.0, [&](const FetchResult& r) { result = r; });
    // A step of 0.016 is shorter than the 0.5 latency, so a cached answer must not wait for it.
    scheduler.Update(scheduler.Now() + 0.016);
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->fromCache);
    EXPECT_EQ(result->status, LastFetchStatus::Success);
    config->ActivateAsync(nullptr);
    scheduler.Update(scheduler.Now() + 0.016);
    EXPECT_EQ(config->GetLong("showInterAdsTime"), 60);

    config->FetchAsync(0.0, [&](const FetchResult& r) { result = r; });
    scheduler.Update(scheduler.Now() + 1.0);
    EXPECT_FALSE(result->fromCache) << "an expiration of 0 always asks the server";
    config->ActivateAsync(nullptr);
    scheduler.Update(scheduler.Now() + 0.016);
    EXPECT_EQ(config->GetLong("showInterAdsTime"), 5);
}

TEST_F(SimulatedRemoteConfigTest, CompletionsPendingWhenTheServiceDiesAreDropped) {
    bool called = false;
    {
        // Destroyed with the fetch still waiting; the later Update goes well past the latency, and
        // the callback must not run.
        auto config = Make();
        config->FetchAsync(0.0, [&](const FetchResult&) { called = true; });
    }
    scheduler.Update(10.0);
    EXPECT_FALSE(called);
}

TEST(RemoteConfigInfoTest, FormatsStatusAndFetchTime) {
    EXPECT_EQ(ToString(LastFetchStatus::Failure), "Failure");
    EXPECT_EQ(ToString(LastFetchStatus::Pending), "Pending");
    // The value lies 48400 s past midnight UTC: 13 h (46800), 26 min (1560) and 40 s. The text is
    // in UTC, so the machine's time zone must not shift it.
    EXPECT_EQ(FormatFetchTime(std::chrono::system_clock::time_point(1714570000s)), "2024-05-01 13:26:40 UTC");
}

TEST(RemoteConfigAssetTest, TheShippedServerDocumentHoldsEveryKeyTheGameReads) {
    const fs::path file = fs::path(CLINIC_TEST_ASSETS) / "config/remote.json";
    std::ifstream in(file);
    ASSERT_TRUE(in) << file;
    auto document = nlohmann::json::parse(in);
    // at() throws on a missing key, which fails the test just as a wrong type does.
    EXPECT_TRUE(document.at("showInterAdsTime").is_number_integer());
    EXPECT_TRUE(document.at("canShowInter").is_boolean());
    EXPECT_TRUE(document.at("showRewardMoneyTime").is_number_integer());
    EXPECT_TRUE(document.at("showRewardSpeedTime").is_number_integer());
    EXPECT_TRUE(document.at("moneyValue").is_string()) << "the game parses it from text";
    EXPECT_TRUE(document.at("startWithMusic").is_boolean());
    for (const char* fairAdRule : {"interFirstSessionGraceSeconds", "interAfterRewardedSeconds", "interMaxPerHour"})
        EXPECT_TRUE(document.at(fairAdRule).is_number_integer()) << fairAdRule;

    PlatformScheduler scheduler;
    // No kept file is set here, so the values read at the end have to come from the shipped
    // document.
    SimulatedRemoteConfigOptions options;
    options.serverDocument = file;
    SimulatedRemoteConfig config(scheduler, options);
    config.FetchAsync(0.0, nullptr);
    scheduler.Update(1.0);
    config.ActivateAsync(nullptr);
    scheduler.Update(2.0);
    EXPECT_GT(config.GetLong("showInterAdsTime"), 0);
    EXPECT_GT(std::stoi(config.GetString("moneyValue")), 0);
}
