#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/SavesCommand.h"
#include "app/SimCommand.h"
#include "tests/support/TempSaveDir.h"

namespace {

// The last line of a command's output, parsed.
nlohmann::json LastJson(const std::string& out) {
    const auto end = out.find_last_not_of('\n');
    const auto start = out.rfind('\n', end);
    return nlohmann::json::parse(out.substr(start == std::string::npos ? 0 : start + 1, end + 1), nullptr, false);
}

nlohmann::json RunSim(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    EXPECT_EQ(RunSimCommand(args, out, err), 0) << err.str();
    return LastJson(out.str());
}

class FixtureSimTest : public ::testing::Test {
protected:
    // A folder of its own per test, so two build trees testing at once never share one.
    TempSaveDir tempDir;
    const std::filesystem::path dir = tempDir.Path();
};

TEST_F(FixtureSimTest, AScriptedFingerWalksThePlayerIntoTheWingAndBack) {
    const auto j =
        RunSim({"--seconds", "20", "--scene", "fixtures/PlayerWalk", "--script", "scripts/player_walk.json", "--json"});
    EXPECT_EQ(j["game_states"], (nlohmann::json{"WaitingToStart", "Running", "RightRoom"}));
}

TEST_F(FixtureSimTest, ABoughtZoneStaysOpenInTheNextRunOnTheSameSave) {
    const auto first = RunSim({"--seconds", "20", "--scene", "fixtures/Economy", "--script", "scripts/buy_zone.json",
                               "--save-dir", dir.string(), "--json"});
    EXPECT_EQ(first["zones_open"], 1);
    EXPECT_EQ(first["zones_total"], 3);
    EXPECT_EQ(first["money"], 0) << "the 50 of a new wallet paid the first zone";
    EXPECT_GT(first["stars"].get<int>(), 0);
    EXPECT_EQ(first["missions_done"], 1);

    // Nobody plays the second run: it only shows what the save restores.
    const auto second =
        RunSim({"--seconds", "5", "--scene", "fixtures/Economy", "--save-dir", dir.string(), "--no-bot", "--json"});
    EXPECT_EQ(second["zones_open"], 1);
    EXPECT_EQ(second["stars"], first["stars"]) << "a restored zone awards no stars again";
    EXPECT_EQ(second["missions_done"], 1);
}

TEST_F(FixtureSimTest, TheSaveEditorListsWhatARunWrote) {
    RunSim({"--seconds", "5", "--save-dir", dir.string(), "--json"});
    std::ostringstream out, err;
    ASSERT_EQ(RunSavesCommand({"list", "--save-dir", dir.string()}, out, err), 0) << err.str();
    const std::string listing = out.str();
    // Every zone of the level writes its price and its "seen" flag on the first start.
    EXPECT_NE(listing.find("OPEN_1 = "), std::string::npos) << listing;
    EXPECT_NE(listing.find("OPEN_DONE_1 = true"), std::string::npos) << listing;
}

} // namespace
