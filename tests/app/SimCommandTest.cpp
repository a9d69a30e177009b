/*
 * Runs the sim command in-process and checks its exit code, its printed text and the JSON summary
 * on its last output line. Every run goes through Sim(), which captures both streams and parses
 * that line, so tests compare fields instead of text. The tests pin three exit codes: 0 for a
 * finished run, 1 when a scene, script or output file cannot be used, and 2 for bad arguments.
 * Tests that name files on disk keep them in the fixture's own folder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/SavesCommand.h"
#include "app/SimCommand.h"
#include "tests/support/TempSaveDir.h"

namespace {

// What one run left behind. The JSON value stays null if nothing but newlines was printed, and is
// a discarded value if the last line does not parse; neither counts as an object, so is_object()
// tells a usable summary apart.
struct SimRun {
    int code = 0;
    std::string out;
    std::string err;
    nlohmann::json last; // the JSON object of the last output line
};

SimRun Sim(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    SimRun r;
    r.code = RunSimCommand(args, out, err);
    r.out = out.str();
    r.err = err.str();
    // Trailing newlines are skipped first, otherwise the search for the start of the last line
    // would stop at the newline that ends it.
    const auto end = r.out.find_last_not_of('\n');
    if (end != std::string::npos) {
        const auto start = r.out.rfind('\n', end);
        // For "bot x\n{}\n" the last brace is at 7 and the newline before it at 5, so the text is
        // taken from 6. The second argument is a length that substr clamps to the end of the
        // string; a newline left at the end is whitespace to the parser.
        const std::string line = r.out.substr(start == std::string::npos ? 0 : start + 1, end + 1);
        // The false turns off exceptions, so output that is not JSON gives a discarded value and
        // the test can still report the exit code and error text.
        r.last = nlohmann::json::parse(line, nullptr, false);
    }
    return r;
}

class SimCommandTest : public ::testing::Test {
protected:
    // A folder of its own per test, so two build trees testing at once never share one.
    TempSaveDir tempDir;
    // Must stay declared after tempDir, because members are initialised in declaration order and
    // this one reads its path.
    const std::filesystem::path dir = tempDir.Path();
};

TEST_F(SimCommandTest, JsonLineIsLastAndPassesThroughTheLoadingScene) {
    const SimRun r = Sim({"--seconds", "5", "--json"});
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_TRUE(r.last.is_object()) << r.out;
    EXPECT_EQ(r.last["frames"], 300) << "the window's 60 frames a simulated second by default";
    EXPECT_EQ(r.last["frame_rate"], 60);
    EXPECT_DOUBLE_EQ(r.last["sim_seconds"].get<double>(), 5.0);
    EXPECT_EQ(r.last["scene"], "MainScene");
    EXPECT_EQ(r.last["scenes"], (nlohmann::json{"Loading", "MainScene"}));
    // The first newline being the last character means exactly one line was printed.
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << "with --json the JSON line is all that is printed";
}

// A coarser frame plays the same simulated time in fewer frames.
TEST_F(SimCommandTest, AFrameRateOf20PlaysTheSameSimulatedTimeInAThirdOfTheFrames) {
    const SimRun r = Sim({"--seconds", "5", "--json", "--frame-rate", "20"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.last["frames"], 100);
    EXPECT_EQ(r.last["frame_rate"], 20);
    EXPECT_DOUBLE_EQ(r.last["sim_seconds"].get<double>(), 5.0);
    EXPECT_EQ(r.last["scene"], "MainScene");
}

// Two runs with equal arguments must agree on every summary key. Only wall_seconds is removed
// first, since it measures real time and differs from run to run.
TEST_F(SimCommandTest, SameSeedSameSummaryButTheWallClock) {
    SimRun a = Sim({"--seconds", "8", "--seed", "3", "--json"});
    SimRun b = Sim({"--seconds", "8", "--seed", "3", "--json"});
    ASSERT_EQ(a.code, 0);
    a.last.erase("wall_seconds");
    b.last.erase("wall_seconds");
    EXPECT_EQ(a.last, b.last);
    EXPECT_EQ(a.last["seed"], 3);
}

TEST_F(SimCommandTest, BadArgumentsAreUsageErrors) {
    // Covers missing values, text, a negative, a fraction for the seed, unknown names, infinity
    // and numbers that are too large. 1e307 is still a finite double, but 60 times that, 6e308, is
    // beyond the largest one, so a check made only before converting minutes to seconds would miss
    // it.
    const std::vector<std::vector<std::string>> cases = {
        {"--seconds"},  {"--seconds", "abc"}, {"--seconds", "-1"},   {"--seed", "1.5"},   {"--bogus"},
        {"--save-dir"}, {"--profile"},        {"--profile", "lazy"}, {"--minutes", "inf"},
        {"--seconds", "1e19"}, {"--minutes", "1e307"}, {"--seconds", "31536001"}};
    for (const auto& args : cases) {
        const SimRun r = Sim(args);
        EXPECT_EQ(r.code, 2) << args.front();
        EXPECT_NE(r.err.find("usage: clinic sim"), std::string::npos);
    }
}

TEST_F(SimCommandTest, UsageErrorsSayWhatIsWrongAndHelpListsEveryOption) {
    // Each message is a fragment that must appear somewhere in the error text, so the wording
    // around it may change freely. The frame rates cover both a whole number below the range and a
    // fraction inside it.
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"--seconds", "abc"}, "--seconds needs a number of at least 0"},
        {{"--seed", "1.5"}, "--seed needs a whole number from 0 to 4294967295"},
        {{"--profile", "lazy"}, "--profile needs 'steady' or 'casual'"},
        {{"--after-complete-minutes", "-3"}, "--after-complete-minutes needs a number of minutes"},
        {{"--script"}, "--script"},
        {{"--frame-rate", "5"}, "--frame-rate needs a whole number from 10 to 240"},
        {{"--frame-rate", "30.5"}, "--frame-rate needs a whole number from 10 to 240"},
    };
    for (const auto& c : cases) {
        const SimRun r = Sim(c.args);
        EXPECT_EQ(r.code, 2) << c.args.front();
        EXPECT_NE(r.err.find(std::string("clinic sim: ")), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    const SimRun help = Sim({"--help"});
    EXPECT_EQ(help.code, 0);
    // A new option is covered by this test only once it is added to this list.
    for (const char* option : {"--seconds", "--minutes", "--seed", "--save-dir", "--fresh", "--json", "--until-complete",
                               "--after-complete-minutes", "--profile", "--no-bot", "--away-minutes", "--scene",
                               "--script", "--remote-config", "--timeline", "--bot-log", "--frame-rate"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

// Position decides, not size or sum: 2 seconds replaces the earlier minute, and 0.05 minutes,
// which is 3 seconds, replaces the earlier 2.
TEST_F(SimCommandTest, TheLaterOfSecondsAndMinutesSetsTheLength) {
    EXPECT_EQ(Sim({"--minutes", "1", "--seconds", "2", "--json"}).last["sim_seconds"], 2.0);
    EXPECT_EQ(Sim({"--seconds", "2", "--minutes", "0.05", "--json"}).last["sim_seconds"], 3.0);
}

// The arguments are well formed here, so the code is 1 and not the 2 of a usage error, and the
// error text must name what was not found.
TEST_F(SimCommandTest, AMissingSceneOrScriptFailsClearly) {
    SimRun r = Sim({"--seconds", "1", "--scene", "NoSuchScene"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("NoSuchScene"), std::string::npos);
    r = Sim({"--seconds", "1", "--script", (dir / "missing.json").string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("missing.json"), std::string::npos);
}

TEST_F(SimCommandTest, FreshMovesTheOldSaveAsideInsteadOfDeletingIt) {
    std::filesystem::create_directories(dir);
    std::ostringstream out, err;
    // Puts a recognisable balance into the save first; without it there would be no old save to
    // move aside and the checks below would prove nothing.
    ASSERT_EQ(RunSavesCommand({"set", "MONEY", "777", "--save-dir", dir.string()}, out, err), 0) << err.str();
    ASSERT_EQ(Sim({"--seconds", "1", "--save-dir", dir.string(), "--fresh", "--json"}).code, 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "saves.db.before-fresh"));
    std::ostringstream got, gotErr;
    // The exit code is ignored because only the absence of 777 matters, whether or not the short
    // run stored a balance of its own.
    RunSavesCommand({"get", "MONEY", "--save-dir", dir.string()}, got, gotErr);
    EXPECT_EQ(got.str().find("777"), std::string::npos) << "the fresh run does not see the old balance";
}

TEST_F(SimCommandTest, TheSummaryKeepsEveryKeyAndAddsThePlayFigures) {
    const SimRun r = Sim({"--seconds", "5", "--json"});
    ASSERT_EQ(r.code, 0) << r.err;
    for (const char* key : {"scene",
                            "scenes",
                            "game_states",
                            "money",
                            "stars",
                            "star_level",
                            "zones_open",
                            "zones_total",
                            "missions_done",
                            "missions_total",
                            "seed",
                            "frames",
                            "sim_seconds",
                            "wall_seconds",
                            "patients_spawned",
                            "patients_called",
                            "exams_done",
                            "emergencies_done",
                            "cafe_visits",
                            "rooms_cleaned",
                            "serum_delivered",
                            "interstitials_shown",
                            "rewards_granted",
                            "invariant_violations",
                            "completed_at_seconds",
                            "notes_dropped",
                            "notes_collected",
                            "special_items_offered",
                            "special_items_claimed",
                            "reception_wait_max_seconds",
                            "reception_wait_mean_seconds",
                            "emergency_wait_max_seconds",
                            "zone_open_seconds"})
        EXPECT_TRUE(r.last.contains(key)) << key;
    // The key must be present yet null, as five seconds are too short to complete the game;
    // contains() above accepts a null value too.
    EXPECT_TRUE(r.last["completed_at_seconds"].is_null());
    EXPECT_EQ(r.last["bot"], true);
}

// Splits at every comma and knows no quoting, so it suits only files whose cells hold no commas. A
// file that cannot be opened gives no rows, and an empty line gives a row without cells.
std::vector<std::vector<std::string>> ReadCsv(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> cells;
        std::stringstream cellsOf(line);
        for (std::string cell; std::getline(cellsOf, cell, ',');) cells.push_back(cell);
        // getline yields nothing after a final comma, so the empty last cell is added by hand:
        // "30,5," becomes "30", "5" and "". Without it such a row would come out shorter than the
        // header.
        if (!line.empty() && line.back() == ',') cells.emplace_back();
        rows.push_back(cells);
    }
    return rows;
}

TEST_F(SimCommandTest, TheTimelineHasARowPerTenSimulatedSeconds) {
    std::filesystem::create_directories(dir);
    const auto file = dir / "timeline.csv";
    const SimRun r = Sim({"--seconds", "35", "--json", "--timeline", file.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto rows = ReadCsv(file);
    // Fatal on a mismatch, because the code below indexes rows 0 to 3 directly. The 5 seconds
    // after the 30 second mark add no row of their own.
    ASSERT_EQ(rows.size(), 4u) << "a header and rows at 10, 20 and 30 s";
    const std::vector<std::string>& header = rows[0];
    for (const char* column : {"seconds", "money", "stars", "zones_open", "queue_length", "patients_inside",
                               "dirty_rooms", "loose_notes", "receptionist_busy", "cleaners_busy", "waiter_busy"})
        EXPECT_NE(std::find(header.begin(), header.end(), column), header.end()) << column;
    // Finds the cell by column name, so the order of columns may change. The name must be in the
    // header, since an unknown one would give an index past the end of the row.
    auto cell = [&](size_t row, const std::string& column) {
        return rows[row][static_cast<size_t>(std::find(header.begin(), header.end(), column) - header.begin())];
    };
    for (size_t row = 1; row < rows.size(); ++row) {
        EXPECT_EQ(rows[row].size(), header.size()) << "row " << row;
        EXPECT_EQ(cell(row, "seconds"), std::to_string(row * 10));
        EXPECT_EQ(cell(row, "receptionist_busy"), "") << "nobody is hired this early";
    }
    EXPECT_FALSE(cell(3, "money").empty());
    EXPECT_EQ(std::stoi(cell(3, "zones_open")), r.last["zones_open"].get<int>()) << "nothing opens in the last 5 s";
    // Counts the rows with something in zones_opened, not the zones themselves. It matches the
    // summary only while no ten second stretch opens two zones, as those would share one row.
    const int opened = static_cast<int>(std::count_if(rows.begin() + 1, rows.end(), [&](const auto& row) {
        return !row[static_cast<size_t>(std::find(header.begin(), header.end(), "zones_opened") - header.begin())]
                    .empty();
    }));
    EXPECT_EQ(opened, r.last["zones_open"].get<int>()) << "the first room opens within the half minute";

    // The parent folders do not exist, so the timeline cannot be written; the run must fail with
    // the file's name in the error.
    const SimRun bad = Sim({"--seconds", "1", "--timeline", (dir / "no" / "such" / "folder.csv").string()});
    EXPECT_EQ(bad.code, 1);
    EXPECT_NE(bad.err.find("folder.csv"), std::string::npos) << bad.err;
}

TEST_F(SimCommandTest, TheBotLogComesBeforeTheJsonLine) {
    const SimRun r = Sim({"--seconds", "12", "--json", "--bot-log"});
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_TRUE(r.last.is_object()) << "the JSON line stays last";
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // test for the prefix.
    EXPECT_EQ(r.out.rfind("bot ", 0), 0u) << r.out.substr(0, 200);
    EXPECT_NE(r.out.find("zone ('Zone Room' costs 50"), std::string::npos) << "the first pad, and why";

    // The reasons are written only for the log; a silent bot plays the very same game.
    const SimRun silent = Sim({"--seconds", "12", "--json"});
    ASSERT_EQ(silent.code, 0) << silent.err;
    // Compares copies without the wall clock, so any difference left would mean that logging had
    // changed the game.
    nlohmann::json logged = r.last;
    nlohmann::json quiet = silent.last;
    logged.erase("wall_seconds");
    quiet.erase("wall_seconds");
    EXPECT_EQ(logged, quiet);
}

// Neither a bot nor a script plays here, so the list of game states must hold the first state and
// nothing after it.
TEST_F(SimCommandTest, AScriptOrNoBotLeavesTheJoystickToTheScript) {
    const SimRun r = Sim({"--seconds", "6", "--no-bot", "--json"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.last["bot"], false);
    EXPECT_EQ(r.last["game_states"], (nlohmann::json{"WaitingToStart"})) << "nobody touched the screen";
}

} // namespace
