/*
 * Runs the balance command inside the test process and checks its exit code, its messages and the
 * files it leaves. The command starts an executable for each seed, so the tests can pass the real
 * game, a program that always fails or a path that does not exist. The tables are read back
 * through the project's own CSV parser, which has its own test at the end, and the page is opened
 * in headless Chromium when one is found. The report tests skip the processes and feed a hand-made
 * run straight to the writers.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "app/BalanceCommand.h"
#include "app/BalanceReport.h"
#include "app/desktop/ChildProcess.h"
#include "tests/support/TempSaveDir.h"

namespace {

struct BalanceResult {
    int code = 0;
    std::string out;
    std::string err;
};

// The executable is a parameter so that a test can make its runs fail without touching the game.
BalanceResult Balance(const std::vector<std::string>& args,
                      const std::filesystem::path& executable = CLINIC_EXECUTABLE) {
    std::ostringstream out, err;
    BalanceResult r;
    r.code = RunBalanceCommand(args, out, err, executable);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// A file that cannot be opened reads as empty text, so a missing report shows up as a failed check
// on its contents.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Chromium as the browser tests find it: CLINIC_CHROMIUM, else the first on PATH.
std::filesystem::path FindChromium() {
    // An empty variable counts as unset. A set path is taken unchecked, so a wrong one does not
    // end in the quiet skip meant for machines without a browser.
    if (const char* set = std::getenv("CLINIC_CHROMIUM"); set && *set) return set;
    // Building a string from a null pointer is undefined, so a missing PATH becomes an empty one.
    std::stringstream path(std::getenv("PATH") ? std::getenv("PATH") : "");
    for (std::string dir; std::getline(path, dir, ':');)
        for (const char* name : {"chromium", "chromium-browser", "google-chrome"})
            if (::access((std::filesystem::path(dir) / name).c_str(), X_OK) == 0)
                return std::filesystem::path(dir) / name;
    // An empty path means not found; the caller skips the browser part on it.
    return {};
}

// The page as headless Chromium builds it, and what it wrote to its log.
struct LoadedPage {
    std::string dom;
    std::string log;
    // Stays -1 when the browser did not start or did not end in time, so a check for 0 catches
    // both.
    int code = -1;
};

LoadedPage LoadInChromium(const std::filesystem::path& chromium, const std::filesystem::path& page,
                          const TempSaveDir& dir) {
    LoadedPage loaded;
    std::string problem;
    const auto log = dir / "chromium.log";
    // The profile lies in the test's own directory, so no settings or lock of another browser
    // session come into play. The page path is made absolute because a file URL cannot be relative
    // to the working directory.
    auto child = ChildProcess::Start(chromium,
                                     {"--headless", "--no-sandbox", "--disable-gpu", "--enable-logging=stderr", "--v=0",
                                      "--user-data-dir=" + (dir / "profile").string(), "--dump-dom",
                                      "file://" + std::filesystem::absolute(page).string()},
                                     log, problem);
    if (!child) {
        // The reason takes the place of the log, so the caller's failed assertion prints it.
        loaded.log = problem;
        return loaded;
    }
    // A browser that hangs must not hang the suite: a minute is far more than the page needs.
    for (int waited = 0; waited < 60000; waited += 100) {
        // Waiting in slices of 100 ms allows at most 600 rounds and leaves the loop soon after the
        // browser ends.
        WaitForChildren({child.get()}, 100);
        if (const auto code = child->Finished()) {
            loaded.code = *code;
            break;
        }
    }
    // Read after a timeout too: the code is still -1 then, but the log can show how far the
    // browser came.
    loaded.dom = child->Output();
    loaded.log = ReadText(log);
    return loaded;
}

TEST(BalanceCommand, BadArgumentsAreUsageErrors) {
    // The cases cover missing options, a reversed, non-numeric or too long seed range, zero jobs,
    // negative minutes, an unknown profile, an unknown option and an option without its value.
    const std::vector<std::vector<std::string>> cases = {{},
                                                         {"--out", "x"},
                                                         {"--seeds", "1-2"},
                                                         {"--seeds", "3-1", "--out", "x"},
                                                         {"--seeds", "a-b", "--out", "x"},
                                                         {"--seeds", "1-99999", "--out", "x"},
                                                         {"--seeds", "1-2", "--out", "x", "--jobs", "0"},
                                                         {"--seeds", "1-2", "--out", "x", "--minutes", "-3"},
                                                         {"--seeds", "1-2", "--out", "x", "--profile", "lazy"},
                                                         {"--seeds", "1-2", "--out", "x", "--bogus", "1"},
                                                         {"--seeds"}};
    for (const auto& args : cases) {
        const BalanceResult r = Balance(args);
        // Code 2 is for wrong usage; 1 is for runs that failed, so a script can tell them apart.
        EXPECT_EQ(r.code, 2) << (args.empty() ? "(none)" : args.back());
        EXPECT_NE(r.err.find("usage: clinic balance"), std::string::npos);
    }
    // Asked-for help is a success and goes to the normal output, not to the error stream.
    const BalanceResult help = Balance({"--help"});
    EXPECT_EQ(help.code, 0);
    for (const char* option : {"--seeds", "--profile", "--minutes", "--jobs", "--out"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

// Two short games side by side: a row per seed with every key the sim reports, the
// timelines one after the other, and a page that Chromium opens without a complaint,
// showing every plot.
TEST(BalanceCommand, TwoSeedsMakeTheFilesAndAPageChromiumShows) {
    const TempSaveDir dir;
    const auto out = dir / "report";
    const BalanceResult r = Balance({"--seeds", "3-4", "--minutes", "1", "--jobs", "2", "--out", out.string()});
    // Asserted, since without a finished report the checks below would only fail on missing files.
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("2/2 runs done"), std::string::npos) << "the progress line: " << r.err;
    EXPECT_NE(r.err.find("elapsed"), std::string::npos);

    const auto runs = ParseCsv(ReadText(out / "runs.csv"));
    // Asserted because the rows are indexed below.
    ASSERT_EQ(runs.size(), 3u) << "a header and a row per seed";
    for (const char* key : {"seed", "status", "zones_open", "money", "notes_dropped", "notes_collected",
                            "special_items_claimed", "zone_open_seconds", "invariant_violations", "wall_seconds"})
        EXPECT_NE(std::find(runs[0].begin(), runs[0].end(), key), runs[0].end()) << key;
    // The rows follow the seeds, whichever of the two parallel games ends first.
    EXPECT_EQ(runs[1][0], "3");
    EXPECT_EQ(runs[2][0], "4");
    EXPECT_EQ(runs[1][1], "ok");
    // Equal widths mean that no cell was dropped and no stray comma split one.
    for (const auto& row : runs) EXPECT_EQ(row.size(), runs[0].size());

    const auto timeline = ParseCsv(ReadText(out / "timeline.csv"));
    // Thirteen rows: the header at 0, seed 3 at 1 to 6 and seed 4 at 7 to 12, so the checks below
    // look at the first row of one seed and the last of the other.
    ASSERT_EQ(timeline.size(), 1u + 2u * 6u) << "six rows a minute for each seed";
    EXPECT_EQ(timeline[0][0], "seed");
    EXPECT_EQ(timeline[1][0], "3");
    EXPECT_EQ(timeline[12][0], "4");

    // Looked up only now, so the tables are checked even on a machine without a browser.
    const std::filesystem::path chromium = FindChromium();
    if (chromium.empty())
        GTEST_SKIP() << "no Chromium here (set CLINIC_CHROMIUM or install chromium): the page is "
                        "written but not opened";
    const LoadedPage page = LoadInChromium(chromium, out / "index.html", dir);
    ASSERT_EQ(page.code, 0) << page.log;
    for (const char* plot : {"money", "zones", "queue", "wait", "dirty", "idle-receptionist", "idle-cleaners",
                             "idle-waiter", "interstitials", "zone-times", "completion"})
        EXPECT_NE(page.dom.find(std::string("data-plot=\"") + plot + "\""), std::string::npos) << plot;
    // Parsed as SVG elements, every line plot has its runs and the median, every strip plot its points.
    const std::regex series(R"(<path class="series( median)?")");
    EXPECT_GE(std::distance(std::sregex_iterator(page.dom.begin(), page.dom.end(), series), std::sregex_iterator()),
              8 * 3);
    EXPECT_NE(page.dom.find("class=\"point\""), std::string::npos);
    EXPECT_NE(page.dom.find("Room #1"), std::string::npos) << "the first zone is named where it opens";
    // Chromium tags what a page writes to its console with this word, so even a harmless console
    // message fails the test.
    EXPECT_EQ(page.log.find("CONSOLE"), std::string::npos) << page.log;
    EXPECT_EQ(page.log.find("Uncaught"), std::string::npos) << page.log;
}

// A run that dies is reported, not hidden: red on the page with its message, failed in the
// table, and the command says so in its exit code.
TEST(BalanceCommand, AFailedRunIsShownInRedWithItsMessage) {
    const TempSaveDir dir;
    const auto out = dir / "report";
    // This program ignores its arguments and exits with 1, so both runs fail at once, yet the
    // command must still write its whole report.
    const BalanceResult r = Balance({"--seeds", "1-2", "--minutes", "1", "--out", out.string()}, "/bin/false");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("2 of 2 runs failed"), std::string::npos) << r.err;
    const auto runs = ParseCsv(ReadText(out / "runs.csv"));
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[1][1], "failed");
    // The third column carries the message; here it must name the exit code of the child.
    EXPECT_NE(runs[1][2].find("ended with code 1"), std::string::npos) << runs[1][2];
    const std::string html = ReadText(out / "index.html");
    EXPECT_NE(html.find("<tr class=\"failed\"><td>1</td>"), std::string::npos);

    // A run that cannot even start gives another message than one that ended badly, but the same
    // exit code.
    const BalanceResult missing =
        Balance({"--seeds", "1", "--minutes", "1", "--out", out.string()}, dir / "no-such-clinic");
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("could not start"), std::string::npos) << missing.err;
}

// The run itself counts as ok, so the violation count alone must turn it red. The page and the
// table word the status differently: "broke rules" against "broke_rules".
TEST(BalanceReport, ARunThatBrokeARuleIsRedWithTheRuleAndItsFrame) {
    BalanceRun run;
    run.seed = 5;
    run.ok = true;
    run.report = {{"invariant_violations", 1}, {"invariant_first_frames", {{"wallet", 1234}}}};
    const std::string html = BalancePageHtml({run}, {"5", "steady", 1.0});
    EXPECT_NE(html.find("<tr class=\"failed\"><td>5</td><td>broke rules</td>"), std::string::npos);
    EXPECT_NE(html.find("wallet (first at frame 1234)"), std::string::npos);
    std::ostringstream csv;
    WriteRunsCsv({run}, csv);
    // Matched as raw text: none of these three cells holds a comma, quote or line end, so none
    // needs quoting.
    EXPECT_NE(csv.str().find("5,broke_rules,broke 1 rule(s): wallet (first at frame 1234)"), std::string::npos)
        << csv.str();
}

TEST(BalanceReport, CsvCellsWithCommasQuotesAndLineEndsReadBack) {
    struct Case {
        std::string text;
        std::vector<std::vector<std::string>> rows;
    };
    // In turn: plain rows; empty cells, also after a trailing comma; quoted commas and doubled
    // quotes, with a CRLF row end and a last row that has no line end; a line end inside quotes,
    // which stays in its cell; and empty text, which gives no rows rather than one empty row.
    const std::vector<Case> cases = {{"a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}},
                                     {"a,\n,\n", {{"a", ""}, {"", ""}}},
                                     {"\"x, y\",\"say \"\"hi\"\"\"\r\n3,4", {{"x, y", "say \"hi\""}, {"3", "4"}}},
                                     {"\"two\nlines\",z\n", {{"two\nlines", "z"}}},
                                     {"", {}}};
    for (const Case& c : cases) EXPECT_EQ(ParseCsv(c.text), c.rows) << c.text;
}

} // namespace
