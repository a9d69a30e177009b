// A server that sends nonsense changes nothing the player can lose: every value out of
// range keeps the scene's, and the bot's minute of play breaks no rule.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/SimCommand.h"
#include "tests/support/TempSaveDir.h"

TEST(OddRemoteValues, AMinuteOfPlayKeepsEveryRuleAndTheScenesValues) {
    TempSaveDir dir;
    const auto config = dir / "odd-remote.json";
    std::ofstream(config) << R"({"showInterAdsTime": "abc", "canShowInter": "maybe", "showRewardMoneyTime": -4,
                                 "showRewardSpeedTime": 1e30, "moneyValue": "2147483647", "startWithMusic": 7})";
    std::ostringstream out, err;
    ASSERT_EQ(RunSimCommand({"--seconds", "60", "--seed", "3", "--json", "--remote-config", config.string()}, out, err),
              0)
        << err.str();
    const std::string text = out.str();
    const auto last = text.find_last_of('\n', text.size() - 2);
    const nlohmann::json report = nlohmann::json::parse(text.substr(last == std::string::npos ? 0 : last + 1));
    EXPECT_EQ(report["invariant_violations"], 0) << report.dump();
    EXPECT_GE(report["money"].get<int>(), 0);
    EXPECT_LT(report["money"].get<int>(), 100000) << "a banknote stays worth the scene's few coins";
    EXPECT_GE(report["zones_open"].get<int>(), 1);
}
