/*
 * Turns the arguments into a range of seeds, plays each seed in a child process of the same
 * program, and writes the report from what the children leave behind. Parse fills a BalanceArgs,
 * then RunBalanceCommand keeps up to `jobs` children going by moving runs from a pending queue to
 * an active list. Collect reads a finished child's output, timeline and log into its BalanceRun.
 * The files are written only after the last child has ended, so one failed run costs its own
 * results and not the report.
 */
#include "app/BalanceCommand.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <deque>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "app/BalanceReport.h"
#include "app/CommandLine.h"
#include "app/desktop/ChildProcess.h"

namespace {

constexpr long MaxSeeds = 10000;      // a typo in --seeds must not start a million games
constexpr int PollMilliseconds = 250; // how often the progress line moves while every run is busy

struct BalanceArgs {
    uint32_t first = 0;
    uint32_t last = 0;
    std::string seeds;
    std::string profile = "steady";
    double minutes = 40.0;
    long jobs = 0; // 0: one per core
    std::filesystem::path out;
};

// Digits only, so signs, spaces and an empty text are refused. The limit of ten characters keeps
// std::stoll from overflowing before the value is compared with `max`.
bool WholeNumber(const std::string& text, long long max, long long& value) {
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    value = std::stoll(text);
    return value <= max;
}

// Returns an error message, empty when the arguments are fine; `help` when --help was asked.
std::string Parse(const std::vector<std::string>& args, BalanceArgs& balance, std::string& help) {
    bool haveSeeds = false;
    CommandLine line("clinic balance", "A balance report: one headless clinic sim per seed, run side by side.");
    line.Value("--seeds", "A-B", "the seeds to play, A to B (or one seed); required", [&](const std::string& v) {
        // A single seed such as "7" has no dash and sets both ends to 7. In "1-2-3" the part after
        // the first dash is "2-3", which WholeNumber refuses, and "3-" fails on its empty second
        // half.
        const auto dash = v.find('-');
        long long first = 0, last = 0;
        const bool ok = dash == std::string::npos ? WholeNumber(v, 4294967295LL, first) && ((last = first), true)
                                                  : WholeNumber(v.substr(0, dash), 4294967295LL, first) &&
                                                        WholeNumber(v.substr(dash + 1), 4294967295LL, last);
        if (!ok || last < first) return std::string("--seeds needs A-B with whole numbers A <= B (or one seed)");
        // Counted in long long: the range 0-4294967295 holds 4294967296 seeds, which would not fit
        // in 32 bits.
        if (last - first + 1 > MaxSeeds) return "--seeds covers more than " + std::to_string(MaxSeeds) + " games";
        balance.first = static_cast<uint32_t>(first);
        balance.last = static_cast<uint32_t>(last);
        balance.seeds = v;
        haveSeeds = true;
        return std::string();
    });
    line.Value("--profile", "steady|casual", "how each game is played (default steady)", [&](const std::string& v) {
        if (v != "steady" && v != "casual") return std::string("--profile needs 'steady' or 'casual'");
        balance.profile = v;
        return std::string();
    });
    line.Value("--minutes", "M", "the length of each game (default 40)", [&](const std::string& v) {
        // std::stod throws on text that does not start with a number and stops quietly at trailing
        // text. Comparing `used` with the length therefore refuses "40m", and isfinite refuses
        // "inf".
        try {
            size_t used = 0;
            balance.minutes = std::stod(v, &used);
            if (used == v.size() && balance.minutes > 0 && std::isfinite(balance.minutes)) return std::string();
        } catch (...) {
        }
        return std::string("--minutes needs a number above 0");
    });
    line.Value("--jobs", "J", "games at once (default one per core)", [&](const std::string& v) {
        long long jobs = 0;
        if (!WholeNumber(v, 1024, jobs) || jobs < 1) return std::string("--jobs needs a whole number from 1 to 1024");
        balance.jobs = static_cast<long>(jobs);
        return std::string();
    });
    line.Value("--out", "DIR", "the report's folder; required", [&](const std::string& v) {
        if (v.empty()) return std::string("--out needs a folder");
        balance.out = v;
        return std::string();
    });
    // Help or a parse error returns before the checks for required options, so --help works
    // without --seeds and --out.
    if (std::string problem = line.Parse(args, help); !problem.empty() || !help.empty()) return problem;
    if (!haveSeeds) return "--seeds is required";
    if (balance.out.empty()) return "--out is required";
    return {};
}

// Rounds to whole seconds before splitting, so 59.6 becomes "1:00" and not "0:60". Minutes are not
// folded into hours: 3600 gives "60:00".
std::string Clock(double seconds) {
    const long s = std::lround(std::max(0.0, seconds));
    std::ostringstream text;
    text << s / 60 << ":" << (s % 60 < 10 ? "0" : "") << s % 60;
    return text.str();
}

// The last line that holds text, without its line ending. For "a\nb\n" the last other character is
// at 2 and the newline before it at 1, so the result is "b". Text with nothing but line ends gives
// an empty string.
std::string LastLine(const std::string& text) {
    const auto end = text.find_last_not_of("\r\n");
    if (end == std::string::npos) return {};
    const auto start = text.find_last_of('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1,
                       end - (start == std::string::npos ? 0 : start + 1) + 1);
}

// A file that cannot be opened reads as empty text, which ParseCsv turns into no rows and LastLine
// into no message.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Active {
    // Points into the vector of runs in RunBalanceCommand, which must not grow or shrink while a
    // child is active.
    BalanceRun* run;
    std::unique_ptr<ChildProcess> child;
    std::filesystem::path timeline;
    std::filesystem::path log;
};

// Call once the child has finished, with its exit code. The timeline and any JSON object are kept
// even when the code is not 0, so a failed run can still show how far it got.
void Collect(Active& active, int code) {
    BalanceRun& run = *active.run;
    // With exceptions turned off, bad JSON comes back as a discarded value, which is not an
    // object. The run then counts as failed even with code 0, and its report becomes an empty
    // object that later lookups can use.
    run.report = nlohmann::json::parse(LastLine(active.child->Output()), nullptr, false);
    run.ok = code == 0 && run.report.is_object();
    if (!run.report.is_object()) run.report = nlohmann::json::object();
    const auto table = ParseCsv(ReadFile(active.timeline));
    if (!table.empty()) {
        run.columns = table.front();
        run.rows.assign(table.begin() + 1, table.end());
    }
    if (!run.ok) {
        const std::string why = LastLine(ReadFile(active.log));
        // Codes above 128 are read as 128 plus a signal number, so 137 gives "stopped by signal
        // 9". The last line of the child's log is added as the reason.
        run.message = (code > 128 ? "stopped by signal " + std::to_string(code - 128)
                                  : "ended with code " + std::to_string(code)) +
                      (why.empty() ? std::string(" and no message") : ": " + why);
    }
}

} // namespace

int RunBalanceCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                      const std::filesystem::path& executable) {
    BalanceArgs balance;
    std::string help;
    const std::string usageProblem = Parse(args, balance, help);
    if (const std::optional<int> answered = AnswerHelpOrRefusal(
            help, usageProblem, "clinic balance",
            "usage: clinic balance --seeds A-B [--profile steady|casual] [--minutes M] [--jobs J] --out DIR\n", out, err))
        return *answered;
    const std::filesystem::path self = executable.empty() ? ChildProcess::SelfExecutable() : executable;
    std::error_code ec;
    const std::filesystem::path runsDir = balance.out / "runs";
    std::filesystem::create_directories(runsDir, ec);
    if (ec) {
        err << "clinic balance: cannot make the folder " << runsDir.string() << ": " << ec.message() << "\n";
        return 1;
    }
    long jobs = balance.jobs;
    // sysconf returns -1 when it cannot tell, so at least one job is kept; with none the loop
    // below would never start a child.
    if (jobs == 0) jobs = std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN));

    std::vector<BalanceRun> runs;
    // The counter is 64 bits wide because a 32-bit one would wrap to 0 after seed 4294967295 and
    // never end the loop.
    for (uint64_t seed = balance.first; seed <= balance.last; ++seed) {
        runs.emplace_back();
        runs.back().seed = static_cast<uint32_t>(seed);
    }
    std::deque<BalanceRun*> pending;
    // Pointers are taken only now that the vector is full, since an emplace_back could move the
    // runs.
    for (BalanceRun& run : runs) pending.push_back(&run);
    std::vector<Active> active;

    const bool terminal = &err == &std::cerr && ::isatty(STDERR_FILENO);
    const auto start = std::chrono::steady_clock::now();
    size_t done = 0;
    // On a terminal one line is rewritten in place; elsewhere a line is printed only when a run
    // ends. The estimate spreads the elapsed time over the finished runs: 3 of 12 done after 30
    // seconds is 10 seconds a run, so "about 1:30 left".
    auto progress = [&](bool force) {
        if (!terminal && !force) return;
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::string left = "estimating";
        if (done > 0)
            left = "about " + Clock(elapsed / static_cast<double>(done) * static_cast<double>(runs.size() - done)) +
                   " left";
        err << (terminal ? "\r" : "") << "clinic balance: " << done << "/" << runs.size() << " runs done, "
            << active.size() << " running, " << Clock(elapsed) << " elapsed, " << (done == runs.size() ? "done" : left)
            << (terminal ? "   " : "\n") << std::flush;
    };
    const std::string minutes = [&] {
        std::ostringstream text;
        text << balance.minutes;
        return text.str();
    }();

    while (!pending.empty() || !active.empty()) {
        while (static_cast<long>(active.size()) < jobs && !pending.empty()) {
            BalanceRun* run = pending.front();
            pending.pop_front();
            const std::string seed = std::to_string(run->seed);
            Active next{run, nullptr, runsDir / ("seed-" + seed + ".csv"), runsDir / ("seed-" + seed + ".log")};
            std::filesystem::remove(next.timeline, ec); // a file of an earlier report must not pass for this one
            std::string problem;
            next.child = ChildProcess::Start(self,
                                             {"sim", "--seed", seed, "--minutes", minutes, "--profile", balance.profile,
                                              "--json", "--timeline", next.timeline.string()},
                                             next.log, problem);
            // A child that could not start still counts as done, or the progress would never reach
            // the total. Its report is made an object because BrokeRules calls value(), which
            // throws on the default null.
            if (!next.child) {
                run->message = problem;
                run->report = nlohmann::json::object();
                ++done;
                progress(true);
                continue;
            }
            active.push_back(std::move(next));
        }
        std::vector<ChildProcess*> children;
        children.reserve(active.size());
        for (Active& a : active) children.push_back(a.child.get());
        WaitForChildren(children, PollMilliseconds);
        for (size_t i = 0; i < active.size();) {
            // After an erase the next child sits at the same index, so `i` moves on only past a
            // child that is still running.
            if (const std::optional<int> code = active[i].child->Finished()) {
                Collect(active[i], *code);
                active.erase(active.begin() + static_cast<long>(i));
                ++done;
                progress(true);
            } else {
                ++i;
            }
        }
        progress(false);
    }
    if (terminal) err << "\n";

    const BalanceSettings settings{balance.seeds, balance.profile, balance.minutes};
    size_t timelineRows = 0;
    for (const BalanceRun& run : runs) timelineRows += run.rows.size();
    bool written = true;
    auto write = [&](const char* name, auto&& fill) {
        std::ofstream file(balance.out / name, std::ios::trunc);
        fill(file);
        // Closed before the check because buffered text may fail only when it is flushed. A failed
        // open is caught by the same test, and the other files are still tried.
        file.close();
        if (!file) {
            err << "clinic balance: could not write " << (balance.out / name).string() << "\n";
            written = false;
        }
    };
    write("runs.csv", [&](std::ostream& o) { WriteRunsCsv(runs, o); });
    write("timeline.csv", [&](std::ostream& o) { WriteTimelineCsv(runs, o); });
    write("index.html", [&](std::ostream& o) { o << BalancePageHtml(runs, settings); });
    if (!written) return 1;

    size_t failed = 0;
    for (const BalanceRun& run : runs)
        if (!run.ok) {
            ++failed;
            err << "clinic balance: seed " << run.seed << " failed: " << run.message << "\n";
        }
    out << "Wrote " << (balance.out / "index.html").string() << ", runs.csv (" << runs.size()
        << " runs) and timeline.csv (" << timelineRows << " rows).\n";
    if (failed > 0) {
        err << "clinic balance: " << failed << " of " << runs.size() << " runs failed; the page shows them in red\n";
        return 1;
    }
    return 0;
}
