/*
 * Checks the simulated analytics, attribution, social, start-up and haptics services, the two ways
 * of building the full set of services, and the JSON line writer used by the logs. Logged calls
 * become JSON objects, one to a line, held in memory and, when a path is given, in a file; several
 * tests compare the two. Asynchronous completions arrive from the scheduler's Update, not from the
 * call that asked for them. The line writer is held to the exact bytes that nlohmann's dump gives
 * for the same object.
 */
#include <gtest/gtest.h>

#include <cmath>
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
// A missing file gives an empty list, while a line that is not JSON throws and fails the test.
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
    // Sets the clock that the events are stamped with; 12.5 has an exact binary form, so it can be
    // compared with == after the trip through text.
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
    // Events logged while collection is off are lost, not queued: turning it on again brings
    // nothing back.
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
    // Filled by position, so the order must match the record's fields; the checks below tie each
    // value to its name.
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
    // The callback means that the attempt ended, not that it worked; callers have to ask
    // IsInitialized.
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
    // The first Update completes the fetch and the second the activation; activation has to be
    // asked for after the fetch is done, or there is nothing to activate.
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
    // Passed on purpose: inMemory has to win over it, leaving the folder empty and saveDirectory
    // blank.
    options.saveDirOption = dir.Path().string();
    auto services = CreateLocalPlatformServices(options);
    services->saveStore->SetInt("MONEY", 60);
    services->analytics->LogEvent("inter_attempt");
    EXPECT_EQ(services->saveStore->GetInt("MONEY", 50), 60);
    EXPECT_TRUE(fs::is_empty(dir.Path()));
    EXPECT_TRUE(services->saveDirectory.empty());
}

// The lines are read by tools as they were when each was the dump() of a JSON object: the
// writer must give the same bytes, keys in byte order, numbers and escapes as dump() has them.
TEST(JsonLinesLogTest, EachLineIsByteForByteTheDumpOfTheSameObject) {
    struct Case {
        const char* what;
        void (*fill)(JsonLine&);
        json object;
    };
    // The expected text comes from dump, which sorts keys by bytes, so the case-and-length row
    // comes out as B (0x42), _ (0x5F), a (0x61), ab; it writes NaN and infinity as null.
    const Case cases[] = {
        {"keys named out of order",
         [](JsonLine& l) { l.Add("format", "banner").Add("adUnit", "2f1c").Add("event", "create"); },
         {{"format", "banner"}, {"adUnit", "2f1c"}, {"event", "create"}}},
        {"keys differing in case and length",
         [](JsonLine& l) { l.Add("ab", 1).Add("a", 2).Add("B", 3).Add("_", 4); },
         {{"ab", 1}, {"a", 2}, {"B", 3}, {"_", 4}}},
        {"numbers",
         [](JsonLine& l) {
             // Doubles that need care: 2.0 must keep its fraction, 1e20 and 1.5e-7 are written
             // with an exponent, and -0.0 keeps its sign.
             l.Add("half", 0.0125).Add("whole", 2.0).Add("big", 1e20).Add("tiny", 1.5e-7).Add("negZero", -0.0);
             // The lowest int is spelled as a subtraction because 2147483648 does not fit an int,
             // and negating it would give a wider type.
             l.Add("third", 1.0 / 3.0).Add("clock", 3.0166668239980936).Add("int", -2147483647 - 1);
             // 9007199254740993 is 2^53 + 1, the first positive whole number a double cannot hold;
             // passed through one it would come out as 9007199254740992.
             l.Add("long", 9007199254740993LL).Add("code", 204);
         },
         {{"half", 0.0125},
          {"whole", 2.0},
          {"big", 1e20},
          {"tiny", 1.5e-7},
          {"negZero", -0.0},
          {"third", 1.0 / 3.0},
          {"clock", 3.0166668239980936},
          {"int", -2147483647 - 1},
          {"long", 9007199254740993LL},
          {"code", 204}}},
        {"not numbers",
         [](JsonLine& l) { l.Add("nan", std::nan("")).Add("inf", HUGE_VAL); },
         {{"nan", std::nan("")}, {"inf", HUGE_VAL}}},
        {"flags", [](JsonLine& l) { l.Add("yes", true).Add("no", false); }, {{"yes", true}, {"no", false}}},
        {"escapes",
         [](JsonLine& l) {
             // The length 8 is given because the text ends in a zero byte, which a plain C string
             // would treat as its end.
             l.Add("quote", "say \"hi\"\\").Add("controls", std::string_view("\b\f\n\r\t\x01\x1f\0", 8));
             // Characters of two, three and four UTF-8 bytes must pass through unescaped, and so
             // must 0x7F, which JSON does not require to be escaped.
             l.Add("unicode", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8F\xA5").Add("empty", "").Add("del", "\x7f");
             // Keys need escaping as well as values.
             l.Add("a\"key", "v");
         },
         {{"quote", "say \"hi\"\\"},
          {"controls", std::string("\b\f\n\r\t\x01\x1f\0", 8)},
          {"unicode", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8F\xA5"},
          {"empty", ""},
          {"del", "\x7f"},
          {"a\"key", "v"}}},
        {"a key named again keeps its last value",
         [](JsonLine& l) { l.Add("t", 1).Add("x", "a").Add("t", 2.5); },
         {{"t", 2.5}, {"x", "a"}}},
        {"no fields", [](JsonLine&) {}, json::object()},
    };
    JsonLine line; // one line reused, as the log reuses it
    for (const Case& c : cases) {
        line.Clear();
        c.fill(line);
        std::string text;
        line.AppendTo(text);
        EXPECT_EQ(text, c.object.dump()) << c.what;
    }
}

TEST(JsonLinesLogTest, ABrokenCharacterIsWrittenAsTheReplacementCharacterAndTheLineStillParses) {
    JsonLinesLog log({}, nullptr);
    log.Write([](JsonLine& l) {
        // Split into two literals, since the hex escape would take the following b as another
        // digit. 0xFF cannot occur in UTF-8, and 0xC3 lacks its second byte; each gives one
        // replacement.
        l.Add("event", "a\xFF"
                       "b\xC3");
    });
    log.Write([](JsonLine& l) { l.Add("event", "\xE0\x80\xAF\xED\xA0\x80"); }); // overlong, surrogate
    ASSERT_EQ(log.LineCount(), 2u);
    EXPECT_EQ(log.LineText(0), "{\"event\":\"a\xEF\xBF\xBD"
                               "b\xEF\xBF\xBD\"}");
    // EF BF BD is U+FFFD in UTF-8. Three bytes of an overlong form and three of a surrogate give
    // six of them.
    std::string sixReplaced;
    for (int i = 0; i < 6; ++i) sixReplaced += "\xEF\xBF\xBD"; // each byte that starts no character
    EXPECT_EQ(log.Lines()[1]["event"], sixReplaced);
}

TEST(JsonLinesLogTest, TheFileHoldsExactlyTheLinesKeptInMemory) {
    TempSaveDir dir;
    PlatformScheduler scheduler;
    // The test does not create the sdk folder, so the log has to make it.
    JsonLinesLog log(dir / "sdk" / "lines.jsonl", &scheduler);
    for (int i = 0; i < 50; ++i) {
        scheduler.Update(0.1);
        log.Write([i](JsonLine& l) { l.Add("n", i).Add("call", "x"); });
    }
    // Read while the log is still open, so the lines must already have reached the file.
    std::ifstream in(dir / "sdk" / "lines.jsonl");
    std::size_t index = 0;
    for (std::string text; std::getline(in, text); ++index) {
        ASSERT_LT(index, log.LineCount());
        EXPECT_EQ(text, log.LineText(index));
        EXPECT_EQ(json::parse(text), log.Lines()[index]);
    }
    // Catches lines missing from the file, which the loop alone would not notice.
    EXPECT_EQ(index, 50u);
    EXPECT_EQ(log.Lines()[49]["t"], scheduler.Now());
}
