#pragma once
#include <cstdint>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// One headless game of a balance report: its seed, how it ended, the JSON line of its
// `clinic sim` and its timeline (SimTimeline's CSV, read back).
struct BalanceRun {
    uint32_t seed = 0;
    bool ok = false;                            // the sim ended with code 0 and printed its JSON line
    std::string message;                        // why it failed; empty when it did not
    nlohmann::json report;                      // the sim's JSON line; an empty object when there was none
    std::vector<std::string> columns;           // the timeline's header
    std::vector<std::vector<std::string>> rows; // the timeline's rows, as written

    // The values of a timeline column as numbers; an empty or missing cell is NaN.
    [[nodiscard]] std::vector<double> Column(const std::string& name) const;
    // Broke a rule of the game (an invariant) though it ran to the end.
    [[nodiscard]] bool BrokeRules() const;
};

// What the report was asked for, shown at the top of the page.
struct BalanceSettings {
    std::string seeds; // "1-8"
    std::string profile;
    double minutes = 0.0;
};

// Splits CSV text into rows of cells; a quoted cell may hold commas and doubled quotes.
[[nodiscard]] std::vector<std::vector<std::string>> ParseCsv(const std::string& text);

// runs.csv: a row per seed with every key of the sim report (the union over the runs),
// nested values as JSON text, plus the run's status and message.
void WriteRunsCsv(const std::vector<BalanceRun>& runs, std::ostream& out);
// timeline.csv: every run's timeline rows, each with its seed in front.
void WriteTimelineCsv(const std::vector<BalanceRun>& runs, std::ostream& out);
// index.html: one static page, every plot inline SVG, no script and nothing fetched.
[[nodiscard]] std::string BalancePageHtml(const std::vector<BalanceRun>& runs, const BalanceSettings& settings);
