#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/SimCommand.h"
#include "tests/support/TempSaveDir.h"

namespace {

nlohmann::json LastLine(const std::string& out) {
    const auto end = out.find_last_not_of('\n');
    const auto start = out.rfind('\n', end);
    return nlohmann::json::parse(out.substr(start == std::string::npos ? 0 : start + 1, end + 1), nullptr, false);
}

nlohmann::json Sim(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    EXPECT_EQ(RunSimCommand(args, out, err), 0) << err.str();
    return LastLine(out.str());
}

// A folder of its own per test: several checkouts run this suite at once on one machine.
class BotPlays : public ::testing::Test {
protected:
    TempSaveDir temp;
    const std::filesystem::path& dir = temp.Path();
};

// The first two minutes of a new game: the bot opens the first room, calls patients
// from the desk, cleans after them, collects their fees, and breaks no rule.
TEST_F(BotPlays, TheFirstMinutesOfANewGame) {
    const nlohmann::json r = Sim({"--minutes", "2", "--seed", "1", "--json"});
    ASSERT_TRUE(r.is_object());
    EXPECT_EQ(r["invariant_violations"], 0) << r.dump();
    EXPECT_GE(r["zones_open"].get<int>(), 1);
    EXPECT_GT(r["patients_called"].get<int>(), 2);
    EXPECT_GT(r["exams_done"].get<int>(), 1);
    EXPECT_GT(r["rooms_cleaned"].get<int>(), 0);
    EXPECT_GE(r["missions_done"].get<int>(), 3) << "first room, a call and a cleaning";
    EXPECT_LE(r["patients_called"].get<int>(), r["patients_spawned"].get<int>());
    EXPECT_TRUE(r["completed_at_seconds"].is_null());
    // Every fee of these minutes is dropped in a room the bot walks through to clean; when
    // the run stops, only the fees of the last two patients may still lie there (the bot
    // loses time to each mission's tutorial flight, one per mission shown).
    const int dropped = r["notes_dropped"].get<int>();
    const int collected = r["notes_collected"].get<int>();
    EXPECT_GT(dropped, 10);
    EXPECT_LE(collected, dropped);
    const int feePerExam = dropped / std::max(1, r["exams_done"].get<int>());
    EXPECT_GE(collected, dropped - 2 * feePerExam) << r.dump();
    EXPECT_EQ(r["zone_open_seconds"].size(), r["zones_open"].get<size_t>()) << "each opening has its time";
    // No drawn body crosses a wall: the nurse rounds the door frames of the first wing many times here.
    EXPECT_EQ(r["wall_overlaps_player"], 0) << r["wall_overlap_first"];
    EXPECT_EQ(r["wall_overlaps_others"], 0) << r["wall_overlap_first"];
    // Nor a bed, desk or shelf: the nurse cleans beside the bed, patients lie on it (excused).
    EXPECT_EQ(r["furniture_overlaps_player"], 0) << r["furniture_overlap_first"];
    EXPECT_EQ(r["furniture_overlaps_others"], 0) << r["furniture_overlap_first"];
}

TEST_F(BotPlays, AGameStoppedAndStartedAgainGoesOnWhereItStopped) {
    const nlohmann::json first = Sim({"--minutes", "3", "--seed", "4", "--json", "--save-dir", dir.string()});
    // A short second session without the bot: only the restore is seen, nothing is earned or spent.
    const nlohmann::json again =
        Sim({"--seconds", "6", "--seed", "4", "--json", "--no-bot", "--save-dir", dir.string()});
    ASSERT_TRUE(first.is_object() && again.is_object());
    EXPECT_GE(first["zones_open"].get<int>(), 1);
    EXPECT_EQ(again["money"], first["money"]);
    // A zone paid in full as the first session stopped, before its opening was done, opens
    // at the next start: nothing is paid again, and its stars and mission come with it.
    const int finishedAtStart = again["zones_open"].get<int>() - first["zones_open"].get<int>();
    EXPECT_GE(finishedAtStart, 0);
    EXPECT_LE(finishedAtStart, 1);
    if (finishedAtStart == 0) {
        EXPECT_EQ(again["missions_done"], first["missions_done"]);
        EXPECT_EQ(again["stars"], first["stars"]);
    } else {
        EXPECT_GT(again["stars"].get<int>(), first["stars"].get<int>());
        EXPECT_GE(again["missions_done"].get<int>(), first["missions_done"].get<int>());
    }
    EXPECT_EQ(again["invariant_violations"], 0);
}

} // namespace
