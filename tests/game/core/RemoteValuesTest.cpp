// The one range table of remote values: a value outside its range, of the wrong kind or
// missing leaves the designer's value, with one warning naming the key and the value.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/core/RemoteValues.h"
#include "platform/IRemoteConfig.h"

namespace {
// A service that holds text, as the real one does.
class TextConfig final : public IRemoteConfig {
public:
    std::map<std::string, std::string, std::less<>> values;

    void FetchAsync(double, FetchCallback) override {}
    void ActivateAsync(ActivateCallback) override {}
    [[nodiscard]] ConfigInfo Info() const override { return {}; }
    // GetLong and GetBool return constants, so the readers under test have to work from the text:
    // one that asked GetLong would see 0 for every key and fail the very first case, which expects
    // 7.
    [[nodiscard]] std::int64_t GetLong(std::string_view) const override { return 0; }
    [[nodiscard]] bool GetBool(std::string_view) const override { return false; }
    // A key that is not held reads as empty text, just like a key held with "". Only HasKey tells
    // the two apart, and the integer cases below expect a warning for the second but not for the
    // first.
    [[nodiscard]] std::string GetString(std::string_view key) const override {
        auto it = values.find(key);
        return it == values.end() ? std::string() : it->second;
    }
    [[nodiscard]] bool HasKey(std::string_view key) const override { return values.find(key) != values.end(); }
};
} // namespace

TEST(RemoteValuesTest, IntegersOutsideTheirRangeOrNotNumbersKeepTheDesignersValue) {
    struct Case {
        const char* key;
        std::optional<std::string> text; // none: the service does not hold the key
        std::optional<std::int64_t> read;
    };
    // Spaces around a number are allowed, and so is a whole number written as "30.0", while "7.5"
    // is refused. 2147483647 fits an int and is still refused for moneyValue, so the range is
    // narrower than the type.
    const Case cases[] = {
        {"moneyValue", "7", 7},
        {"moneyValue", " 12 ", 12},
        {"moneyValue", "-5", std::nullopt},
        {"moneyValue", "0", std::nullopt},
        {"moneyValue", "2147483647", std::nullopt},
        {"moneyValue", "7.5", std::nullopt},
        {"moneyValue", "", std::nullopt},
        {"showInterAdsTime", "60", 60},
        {"showInterAdsTime", "30.0", 30},
        {"showInterAdsTime", "abc", std::nullopt},
        {"showInterAdsTime", "1e30", std::nullopt},
        {"showInterAdsTime", "99999999999999999999999", std::nullopt},
        {"showInterAdsTime", "0", std::nullopt},
        {"showInterAdsTime", std::nullopt, std::nullopt},
        {"showRewardMoneyTime", "-3", std::nullopt},
        {"showRewardSpeedTime", "86401", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.text.value_or("(missing)"));
        TextConfig config;
        // The key is stored only when the case has text. Storing "" for the missing case would
        // turn it into a held but unreadable value, which is expected to warn.
        if (c.text) config.values[c.key] = *c.text;
        LogCapture log;
        EXPECT_EQ(RemoteInteger(&config, c.key), c.read);
        if (!c.text) {
            EXPECT_TRUE(log.Lines().empty()) << "a value not set yet (before the first fetch) is normal";
        } else if (c.read) {
            EXPECT_TRUE(log.Lines().empty());
        } else {
            // A failed ASSERT leaves the whole test, so the cases after the first one with a wrong
            // line count do not run.
            ASSERT_EQ(log.Lines().size(), 1u);
            EXPECT_TRUE(log.Contains(std::string("\"") + c.key + "\""));
            if (c.text) {
                // The quotes are part of the search. For the empty text the log must hold two
                // quote marks side by side, while a search without quotes would match any line.
                EXPECT_TRUE(log.Contains("\"" + *c.text + "\""));
            }
        }
    }
}

TEST(RemoteValuesTest, YesNoValuesInAnyCaseAndNothingElse) {
    struct Case {
        const char* text;
        std::optional<bool> read;
    };
    const Case cases[] = {{"true", true}, {"TRUE", true}, {"1", true}, {"off", false}, {"False", false},
                          {"maybe", std::nullopt}, {"2", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextConfig config;
        config.values["canShowInter"] = c.text;
        LogCapture log;
        EXPECT_EQ(RemoteBool(&config, "canShowInter"), c.read);
        // This asks whether the optional holds a value, not whether that value is true: "off"
        // reads as false, which is a good reading and expects no line.
        EXPECT_EQ(log.Lines().size(), c.read ? 0u : 1u);
    }
}

TEST(RemoteValuesTest, AMissingSwitchReadsAsOffSilently) {
    TextConfig config;
    LogCapture log;
    // An empty optional does not compare equal to false, so a real false is demanded here.
    // RemoteInteger differs: for a missing key it gives no value at all.
    EXPECT_EQ(RemoteBool(&config, "canShowInter"), false) << "no interstitials before the server says so";
    EXPECT_EQ(RemoteBool(&config, "startWithMusic"), false);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(RemoteValuesTest, AValueReadAgainAndAgainIsWarnedAboutOnce) {
    TextConfig config;
    config.values["showRewardMoneyTime"] = "0";
    // The memory of what was already reported lives in this object, so it has to outlive the reads
    // it links. Warnings are told apart by value as well as by key: "0" three times gives one
    // line, then "-1" gives the second.
    RemoteWarnings warnings;
    LogCapture log;
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(RemoteInteger(&config, "showRewardMoneyTime", &warnings));
    EXPECT_EQ(log.Lines().size(), 1u);
    config.values["showRewardMoneyTime"] = "-1"; // another value is worth its own line
    EXPECT_FALSE(RemoteInteger(&config, "showRewardMoneyTime", &warnings));
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST(RemoteValuesTest, AKeyWithoutARowIsAnErrorAndKeepsTheDesignersValue) {
    TextConfig config;
    config.values["noSuchKey"] = "5";
    LogCapture log;
    // "5" is a readable number, so the refusal can only come from the key having no row.
    EXPECT_FALSE(RemoteInteger(&config, "noSuchKey"));
    EXPECT_TRUE(log.Contains("range table"));
}

TEST(RemoteValuesTest, EveryValueTheShippedServerHoldsHasARowAndLiesInIt) {
    // The path starts from this source file as the compiler was given it, so the test needs the
    // source tree on disk at that place.
    const auto file = std::filesystem::path(__FILE__).parent_path() / "../../../assets/config/remote.json";
    std::ifstream in(file);
    ASSERT_TRUE(in) << file;
    const nlohmann::json document = nlohmann::json::parse(in);
    for (const auto& [key, value] : document.items()) {
        SCOPED_TRACE(key);
        const RemoteRange* range = FindRemoteRange(key);
        // ASSERT, not EXPECT, because the range is dereferenced below; the first key without a row
        // ends the test.
        ASSERT_NE(range, nullptr);
        // dump() would keep the quotes around a JSON string, and "7" with its quotes is not a
        // number. Numbers and booleans are dumped as 60 or true, so both spellings go through the
        // same text checks.
        const std::string text = value.is_string() ? value.get<std::string>() : value.dump();
        std::string problem;
        if (range->kind == RemoteKind::Bool) {
            EXPECT_TRUE(CheckRemoteBool(text, problem)) << problem;
        } else {
            EXPECT_TRUE(CheckRemoteInteger(*range, text, problem)) << problem;
        }
    }
}
