/*
 * Turns the collected runs into two CSV files and one HTML page. ParseCsv and BalanceRun::Column
 * bring a timeline from text to numbers, which SeriesOf shapes into one line per run plus a
 * median. TimesToZones gathers the zone times once, for the slowest-zone table, the labels of one
 * chart and a strip chart. A run's report must be a JSON object, if only an empty one, because
 * BrokeRules throws on anything else. Missing data is carried along as NaN, an empty cell or a
 * dash, so failed runs appear next to good ones.
 */
#include "app/BalanceReport.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <ostream>
#include <set>
#include <sstream>

#include "app/SvgPlot.h"

namespace {

// Stands for a missing value. NaN compares unequal even to itself, so the code tests with
// std::isfinite.
constexpr double Nan = std::numeric_limits<double>::quiet_NaN();
constexpr double RateWindowSeconds = 300.0; // interstitials per hour are counted over the last five minutes
constexpr size_t TableRows = 8;             // rows of the slowest-zone and longest-wait tables

// Quotes a cell only when it needs it and doubles the quotes inside, the form ParseCsv reads back:
// a"b becomes "a""b".
std::string CsvCell(const std::string& text) {
    if (text.find_first_of(",\"\n\r") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// Strings are written without their JSON quotes and null as an empty cell. Objects and arrays
// become JSON text, whose commas and quotes CsvCell then protects: {"a":1} is written as
// "{""a"":1}".
std::string JsonCell(const nlohmann::json& value) {
    if (value.is_string()) return CsvCell(value.get<std::string>());
    if (value.is_null()) return {};
    return CsvCell(value.dump());
}

std::string Fixed(double value, int decimals) {
    std::ostringstream s;
    s.setf(std::ios::fixed);
    s.precision(decimals);
    s << value;
    return s.str();
}

std::string RunName(const BalanceRun& run) { return "seed " + std::to_string(run.seed); }

// The runs' values of one timeline column against minutes, and their median row by row.
std::vector<PlotSeries> SeriesOf(const std::vector<BalanceRun>& runs, const std::string& column,
                                 double (*transform)(double) = nullptr) {
    std::vector<PlotSeries> series;
    // byRow[i] collects the finite values of row i over the runs, and minutes[i] is the time of
    // that row in the first run that reached it. The median thus takes row i to mean the same
    // moment in each run.
    std::vector<std::vector<double>> byRow;
    std::vector<double> minutes;
    for (const BalanceRun& run : runs) {
        const std::vector<double> seconds = run.Column("seconds");
        std::vector<double> values = run.Column(column);
        // A run without this column, such as one that never started, gets no line at all.
        if (values.empty()) continue;
        // The last flag marks a run that failed or broke rules, and the flag before it is set only
        // for the median.
        PlotSeries line{RunName(run), {}, false, !run.ok || run.BrokeRules()};
        for (size_t i = 0; i < values.size() && i < seconds.size(); ++i) {
            // A gap skips the transform and stays NaN in the line, so the points keep their
            // places.
            const double v = transform && std::isfinite(values[i]) ? transform(values[i]) : values[i];
            line.points.emplace_back(seconds[i] / 60.0, v);
            // Rows are visited in order, so at most one row is missing here and both vectors grow
            // together.
            if (byRow.size() <= i) {
                byRow.resize(i + 1);
                minutes.push_back(seconds[i] / 60.0);
            }
            // Gaps stay out of the median, which is taken over the runs that have a value in this
            // row. When a long run outlasts the others, the tail of the median rests on that run
            // alone.
            if (std::isfinite(v)) byRow[i].push_back(v);
        }
        series.push_back(std::move(line));
    }
    // With a single line the median would only repeat it.
    if (series.size() > 1) {
        PlotSeries median{"median", {}, true, false};
        for (size_t i = 0; i < byRow.size(); ++i)
            median.points.emplace_back(minutes[i], byRow[i].empty() ? Nan : Quantile(byRow[i], 0.5));
        series.push_back(std::move(median));
    }
    return series;
}

// Passed to SeriesOf as the transform: a busy share of 0.7 is drawn as 0.3 idle.
double IdleShare(double busy) { return 1.0 - busy; }

// A timeline column of a count so far, turned into a rate per hour over the last window.
std::vector<BalanceRun> WithRatePerHour(const std::vector<BalanceRun>& runs, const std::string& countColumn,
                                        const std::string& rateColumn) {
    // Works on a copy, so the added column reaches the chart but not the caller's runs. The new
    // cell goes at the end of each row, under the new header name, which holds as long as rows are
    // as long as the header.
    std::vector<BalanceRun> out = runs;
    for (BalanceRun& run : out) {
        const std::vector<double> seconds = run.Column("seconds");
        const std::vector<double> counts = run.Column(countColumn);
        if (counts.empty()) continue;
        run.columns.push_back(rateColumn);
        // First row of the sliding window. It only moves forward, because the seconds grow from
        // row to row. With counts of 7 at 300 s and 12 at 600 s, the rate at 600 s is 5 * 3600 /
        // 300 = 60 per hour.
        size_t from = 0;
        for (size_t i = 0; i < run.rows.size() && i < counts.size(); ++i) {
            while (from < i && seconds[i] - seconds[from] > RateWindowSeconds) ++from;
            // When the window holds only the current row, as on the first one, the count is
            // measured from zero at the start of the game. One event by second 10 then reads as
            // 360 per hour.
            const double span = i == from ? seconds[i] : seconds[i] - seconds[from];
            const double before = i == from ? 0.0 : counts[from];
            // A first row at second 0 has no span, and its rate is set to 0 instead of dividing by
            // zero.
            const double rate = span > 0.0 ? (counts[i] - before) * 3600.0 / span : 0.0;
            run.rows[i].push_back(Fixed(rate, 2));
        }
    }
    return out;
}

struct ZoneTimes {
    std::string name;
    std::vector<std::pair<std::string, double>> minutes; // run -> minutes to open
    // Counts only runs whose report lists zone times; a run that ended without a report says
    // nothing about a zone.
    int notOpened = 0;
    double median = 0.0;
};

// Every zone any run opened, ordered by the median time it took; runs that never opened it are counted.
std::vector<ZoneTimes> TimesToZones(const std::vector<BalanceRun>& runs) {
    std::map<std::string, ZoneTimes> zones;
    int reported = 0;
    for (const BalanceRun& run : runs) {
        // Skipped before `reported` is raised, so a run without zone data does not make zones look
        // unopened.
        if (!run.report.contains("zone_open_seconds")) continue;
        ++reported;
        for (const auto& [name, seconds] : run.report["zone_open_seconds"].items()) {
            ZoneTimes& zone = zones[name];
            zone.name = name;
            zone.minutes.emplace_back(RunName(run), seconds.get<double>() / 60.0);
        }
    }
    std::vector<ZoneTimes> ordered;
    for (auto& [name, zone] : zones) {
        std::vector<double> values;
        for (const auto& value : zone.minutes) values.push_back(value.second);
        zone.median = Quantile(values, 0.5);
        // JSON keys are unique, so a run adds at most one time per zone. With 8 runs reporting and
        // 6 times listed, 2 never opened it.
        zone.notOpened = reported - static_cast<int>(zone.minutes.size());
        ordered.push_back(zone);
    }
    // The count of runs that missed a zone comes before its median: a zone opened by every run at
    // 30 minutes sorts ahead of one that opened at 5 but was missed once. SlowestZonesTable and
    // the chart labels rely on this order.
    std::sort(ordered.begin(), ordered.end(), [](const ZoneTimes& a, const ZoneTimes& b) {
        // A zone some runs never opened is slower than its median says.
        if (a.notOpened != b.notOpened) return a.notOpened < b.notOpened;
        return a.median < b.median;
    });
    return ordered;
}

// A missing key or a value that is not a number shows as a dash, so the row of a failed run can be
// built from an empty report.
std::string Number(const nlohmann::json& report, const char* key, int decimals = 0) {
    if (!report.contains(key) || !report[key].is_number()) return "–";
    return Fixed(report[key].get<double>(), decimals);
}

// A failure takes precedence over broken rules, and a good run has no message. Shared by the HTML
// table and runs.csv, so each caller escapes the text for its own format.
std::string RunMessage(const BalanceRun& run) {
    if (!run.ok) return run.message;
    if (!run.BrokeRules()) return {};
    std::string text = "broke " + run.report["invariant_violations"].dump() + " rule(s):";
    // The frames are optional: without the key the loop adds nothing and the message ends after
    // the count.
    const nlohmann::json firstFrames = run.report.value("invariant_first_frames", nlohmann::json::object());
    for (const auto& [rule, frame] : firstFrames.items()) text += " " + rule + " (first at frame " + frame.dump() + ")";
    return text;
}

std::string RunsTable(const std::vector<BalanceRun>& runs) {
    std::ostringstream s;
    s << "<table class=\"runs\"><thead><tr><th>Seed</th><th>Status</th><th>Zones open</th><th>All open at "
         "(min)</th><th>Money</th><th>Stars</th><th>Notes collected</th><th>Special items claimed / "
         "offered</th><th>Serum delivered</th><th>Interstitials</th><th>Rules broken</th><th>Message</th></tr>"
         "</thead><tbody>\n";
    for (const BalanceRun& run : runs) {
        const nlohmann::json& r = run.report;
        const bool bad = !run.ok || run.BrokeRules();
        std::string notes = "–";
        // The share is worked out only when notes were dropped, which avoids a division by zero.
        // 45 collected of 60 gives "45 / 60 (75.0%)".
        if (r.contains("notes_dropped") && r["notes_dropped"].get<double>() > 0)
            notes = Number(r, "notes_collected") + " / " + Number(r, "notes_dropped") + " (" +
                    Fixed(100.0 * r["notes_collected"].get<double>() / r["notes_dropped"].get<double>(), 1) + "%)";
        const std::string done = r.contains("completed_at_seconds") && r["completed_at_seconds"].is_number()
                                     ? Fixed(r["completed_at_seconds"].get<double>() / 60.0, 1)
                                     : "–";
        // Failed runs and runs that broke rules get the same red row; the status cell tells them
        // apart.
        s << "<tr" << (bad ? " class=\"failed\"" : "") << "><td>" << run.seed << "</td><td>"
          << (!run.ok ? "failed"
              : bad   ? "broke rules"
                      : "ok")
          << "</td><td>" << Number(r, "zones_open") << " / " << Number(r, "zones_total") << "</td><td>" << done
          << "</td><td>" << Number(r, "money") << "</td><td>" << Number(r, "stars") << "</td><td>" << notes
          << "</td><td>" << Number(r, "special_items_claimed") << " / " << Number(r, "special_items_offered")
          << "</td><td>" << Number(r, "serum_delivered") << "</td><td>" << Number(r, "interstitials_shown")
          << "</td><td>" << Number(r, "invariant_violations") << "</td><td class=\"message\">"
          << EscapeXml(RunMessage(run)) << "</td></tr>\n";
    }
    s << "</tbody></table>\n";
    return s.str();
}

std::string SlowestZonesTable(const std::vector<ZoneTimes>& zones) {
    // The zones arrive fastest first, so copying them backwards puts the slowest on top before the
    // list is cut.
    std::vector<ZoneTimes> slowest(zones.rbegin(), zones.rend());
    if (slowest.size() > TableRows) slowest.resize(TableRows);
    std::ostringstream s;
    s << "<table class=\"slowest-zones\"><caption>Slowest zones</caption><thead><tr><th>Zone</th><th>Median "
         "(min)</th><th>Slowest (min)</th><th>Slowest run</th><th>Runs that never opened it</th></tr></thead>"
         "<tbody>\n";
    for (const ZoneTimes& zone : slowest) {
        auto worst = std::max_element(zone.minutes.begin(), zone.minutes.end(),
                                      [](const auto& a, const auto& b) { return a.second < b.second; });
        s << "<tr><td>" << EscapeXml(zone.name) << "</td><td>" << Fixed(zone.median, 1) << "</td><td>"
          << (worst == zone.minutes.end() ? "–" : Fixed(worst->second, 1)) << "</td><td>"
          << (worst == zone.minutes.end() ? "–" : EscapeXml(worst->first)) << "</td><td>" << zone.notOpened
          << "</td></tr>\n";
    }
    s << "</tbody></table>\n";
    return s.str();
}

std::string LongestWaitsTable(const std::vector<BalanceRun>& runs) {
    std::vector<const BalanceRun*> order;
    // Runs without this key must be left out here, since the comparison reads it with a const
    // operator[], which requires the key to exist.
    for (const BalanceRun& run : runs)
        if (run.report.contains("reception_wait_max_seconds")) order.push_back(&run);
    // Ranks a run by the worse of its two longest waits: 40 s at the desk and 95 s for serum
    // counts as 95 and comes before a run with 80 and 10. A report without the serum key counts 0
    // for it.
    auto longest = [](const BalanceRun* run) {
        return std::max(run->report["reception_wait_max_seconds"].get<double>(),
                        run->report.value("emergency_wait_max_seconds", 0.0));
    };
    std::sort(order.begin(), order.end(), [&](const auto* a, const auto* b) { return longest(a) > longest(b); });
    if (order.size() > TableRows) order.resize(TableRows);
    std::ostringstream s;
    s << "<table class=\"longest-waits\"><caption>Longest waits</caption><thead><tr><th>Seed</th><th>Longest at "
         "the desk (s)</th><th>Mean at the desk (s)</th><th>Longest for serum (s)</th></tr></thead><tbody>\n";
    for (const BalanceRun* run : order)
        s << "<tr><td>" << run->seed << "</td><td>" << Number(run->report, "reception_wait_max_seconds", 1)
          << "</td><td>" << Number(run->report, "reception_wait_mean_seconds", 1) << "</td><td>"
          << Number(run->report, "emergency_wait_max_seconds", 1) << "</td></tr>\n";
    s << "</tbody></table>\n";
    return s.str();
}

LineChart Chart(std::string id, std::string title, std::string yLabel, std::vector<PlotSeries> series) {
    LineChart chart;
    chart.id = std::move(id);
    chart.title = std::move(title);
    chart.xLabel = "simulated minutes";
    chart.yLabel = std::move(yLabel);
    chart.series = std::move(series);
    return chart;
}

// Placed inside the page so that it needs no second file. The class names have to match those
// written by the tables and BalancePageHtml, such as "failed", "message", "tables" and "settings".
constexpr const char* Style = R"(body{font-family:sans-serif;margin:24px;color:#222;background:#fff}
h1{font-size:22px;margin:0 0 4px}h2{font-size:17px;margin:28px 0 8px}p.settings{color:#555;margin:0 0 16px}
.plots{display:flex;flex-wrap:wrap;gap:16px}svg.plot{border:1px solid #ddd;background:#fff}
table{border-collapse:collapse;margin:8px 24px 16px 0;font-size:13px}th,td{border:1px solid #ccc;padding:3px 8px;text-align:right}
th{background:#f2f2f2}td.message{text-align:left;max-width:420px}caption{font-weight:bold;text-align:left;padding:4px 0}
tr.failed td{background:#fde0e0;color:#a00}.tables{display:flex;flex-wrap:wrap;align-items:flex-start})";

} // namespace

std::vector<double> BalanceRun::Column(const std::string& name) const {
    const auto at = std::find(columns.begin(), columns.end(), name);
    // An unknown column gives an empty vector, while a known one gives exactly one value per row.
    // Callers use the empty result to tell that a run lacks the column.
    if (at == columns.end()) return {};
    const auto index = static_cast<size_t>(at - columns.begin());
    std::vector<double> values;
    values.reserve(rows.size());
    for (const auto& row : rows) {
        double value = Nan;
        // A row shorter than the header, such as the last one of a run that was cut off, counts as
        // having an empty cell.
        if (index < row.size() && !row[index].empty()) {
            try {
                value = std::stod(row[index]);
            } catch (...) {
                value = Nan; // a cell that is not a number leaves a gap rather than a wrong point
            }
        }
        values.push_back(value);
    }
    return values;
}

// A report without the key counts as no broken rule. It can also be true for a run that failed, so
// callers that tell the two apart check `ok` first.
bool BalanceRun::BrokeRules() const { return report.value("invariant_violations", 0) > 0; }

std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string cell;
    bool quoted = false;
    bool any = false; // the current row has a cell begun
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // Two quotes in a row inside a quoted cell stand for one, so the second is skipped; a
            // lone quote closes the cell.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                cell += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cell += c;
            }
            continue;
        }
        if (c == '"') {
            quoted = true;
            any = true;
        } else if (c == ',') {
            row.push_back(std::move(cell));
            cell.clear();
            any = true;
        } else if (c == '\n' || c == '\r') {
            // Takes "\r\n" as a single line end; a lone "\r" ends a row too.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            // `any` keeps a row whose only cell is a quoted empty one, which the length of `cell`
            // could not tell from a blank line.
            if (any || !cell.empty()) {
                row.push_back(std::move(cell));
                rows.push_back(std::move(row));
            }
            // Both were moved from, which leaves their contents unspecified, so they are cleared
            // before the next row.
            row.clear();
            cell.clear();
            any = false;
        } else {
            cell += c;
            any = true;
        }
    }
    // The last row may lack a line end, for example when a run stopped in the middle of writing;
    // what was read of it is kept.
    if (any || !cell.empty()) {
        row.push_back(std::move(cell));
        rows.push_back(std::move(row));
    }
    return rows;
}

void WriteRunsCsv(const std::vector<BalanceRun>& runs, std::ostream& out) {
    // Every key any run reported, in one order: a failed run leaves its cells empty.
    std::set<std::string> keys;
    for (const BalanceRun& run : runs)
        for (const auto& [key, value] : run.report.items()) keys.insert(key);
    // The seed is written first from the run itself, so a run without a report still has one, and
    // the report's copy would be a second column.
    keys.erase("seed");
    out << "seed,status,message";
    for (const std::string& key : keys) out << "," << CsvCell(key);
    out << "\n";
    for (const BalanceRun& run : runs) {
        out << run.seed << ","
            << (!run.ok            ? "failed"
                : run.BrokeRules() ? "broke_rules"
                                   : "ok")
            << "," << CsvCell(RunMessage(run));
        // The sorted set gives header and rows the same key order, so each value lands under its
        // name.
        for (const std::string& key : keys) out << "," << (run.report.contains(key) ? JsonCell(run.report[key]) : "");
        out << "\n";
    }
}

void WriteTimelineCsv(const std::vector<BalanceRun>& runs, std::ostream& out) {
    // The runs write the same columns; the first run that has a timeline names them.
    std::vector<std::string> columns;
    // When no run has a timeline, the header is just "seed" and no rows follow.
    for (const BalanceRun& run : runs)
        if (!run.columns.empty()) {
            columns = run.columns;
            break;
        }
    out << "seed";
    for (const std::string& column : columns) out << "," << CsvCell(column);
    out << "\n";
    for (const BalanceRun& run : runs)
        for (const auto& row : run.rows) {
            out << run.seed;
            for (const std::string& column : columns) {
                // Looked up by name, so a run whose columns stand in another order still fills the
                // right cells, and one that lacks a column leaves that cell empty.
                const auto at = std::find(run.columns.begin(), run.columns.end(), column);
                const auto index = static_cast<size_t>(at - run.columns.begin());
                out << "," << (at != run.columns.end() && index < row.size() ? CsvCell(row[index]) : "");
            }
            out << "\n";
        }
}

std::string BalancePageHtml(const std::vector<BalanceRun>& runs, const BalanceSettings& settings) {
    const std::vector<ZoneTimes> zones = TimesToZones(runs);
    int failed = 0, broke = 0, completed = 0;
    for (const BalanceRun& run : runs) {
        if (!run.ok) ++failed;
        // Failed runs are left out here, so the two counts in the summary line never cover the
        // same run. `completed` is counted on its own and may include a failed run.
        if (run.ok && run.BrokeRules()) ++broke;
        if (run.report.contains("completed_at_seconds") && run.report["completed_at_seconds"].is_number()) ++completed;
    }

    // The charts are drawn to text first and joined at the end; the order of these calls is their
    // order on the page.
    std::vector<std::string> plots;
    plots.push_back(DrawLineChart(Chart("money", "Money over time", "money in the wallet", SeriesOf(runs, "money"))));

    LineChart opened = Chart("zones", "Zones opened over time", "zones open", SeriesOf(runs, "zones_open"));
    opened.steps = true;
    // Each zone's name where it opens: at its median time, as the k-th zone to open.
    int rank = 0;
    // Medians of 2, 5 and 9 minutes put the labels at heights 1, 2 and 3. Zones that some runs
    // never opened come last, whatever their median.
    for (const ZoneTimes& zone : zones) opened.labels.push_back({zone.median, static_cast<double>(++rank), zone.name});
    plots.push_back(DrawLineChart(opened));

    plots.push_back(
        DrawLineChart(Chart("queue", "Reception queue length", "patients queuing", SeriesOf(runs, "queue_length"))));
    plots.push_back(DrawLineChart(
        Chart("wait", "Reception wait time", "longest wait in each 10 s (s)", SeriesOf(runs, "reception_wait"))));
    plots.push_back(
        DrawLineChart(Chart("dirty", "Dirty rooms", "rooms waiting for cleaning", SeriesOf(runs, "dirty_rooms"))));
    plots.push_back(DrawLineChart(Chart("notes", "Loose notes on the floor", "notes", SeriesOf(runs, "loose_notes"))));
    // Each pair is a timeline column and the word used in the chart's id and title. The columns
    // hold the busy share, which IdleShare turns round.
    for (const auto& [column, name] : std::vector<std::pair<std::string, std::string>>{
             {"receptionist_busy", "receptionist"}, {"cleaners_busy", "cleaners"}, {"waiter_busy", "waiter"}}) {
        LineChart idle = Chart("idle-" + name, "Staff idle share: " + name, "share of time idle (0-1)",
                               SeriesOf(runs, column, &IdleShare));
        // A share cannot exceed 1, so the three charts are given the same upper bound.
        idle.yCeiling = 1.0;
        idle.emptyText = "nobody was hired for this in these runs";
        plots.push_back(DrawLineChart(idle));
    }
    plots.push_back(DrawLineChart(
        Chart("interstitials", "Interstitials per hour", "per hour, last 5 minutes",
              SeriesOf(WithRatePerHour(runs, "interstitials", "interstitial_rate"), "interstitial_rate"))));

    StripChart toZone{"zone-times", "Time to each zone across seeds", "simulated minutes", {}};
    // One row per zone with a value for each run that opened it; runs that never did have no point
    // and are told in the note.
    for (const ZoneTimes& zone : zones)
        toZone.rows.push_back(
            {zone.name, zone.minutes, zone.notOpened ? "never, in " + std::to_string(zone.notOpened) + " run(s)" : ""});
    plots.push_back(DrawStripChart(toZone));

    StripChart completion{"completion", "Completion time distribution (every zone open)", "simulated minutes", {}};
    StripRow all{"all zones open", {}, ""};
    for (const BalanceRun& run : runs)
        if (run.report.contains("completed_at_seconds") && run.report["completed_at_seconds"].is_number())
            all.values.emplace_back(RunName(run), run.report["completed_at_seconds"].get<double>() / 60.0);
    // Every run without a completion time counts as not done, failed ones included: 12 runs with 9
    // times give "3 run(s) not done in 40 min".
    if (const size_t notDone = runs.size() - all.values.size(); notDone > 0)
        all.note = std::to_string(notDone) + " run(s) not done in " + Fixed(settings.minutes, 0) + " min";
    completion.rows.push_back(all);
    plots.push_back(DrawStripChart(completion));

    std::ostringstream page;
    page << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
         << "<title>Pocket Clinic balance report</title>\n<style>" << Style << "</style>\n</head>\n<body>\n"
         << "<h1>Pocket Clinic balance report</h1>\n<p class=\"settings\">Seeds " << EscapeXml(settings.seeds)
         << ", profile " << EscapeXml(settings.profile) << ", " << Fixed(settings.minutes, 0)
         << " simulated minutes each: " << runs.size() << " runs, " << completed << " opened every zone, " << failed
         << " failed, " << broke << " broke rules.</p>\n<h2>Runs</h2>\n"
         << RunsTable(runs) << "<div class=\"tables\">" << SlowestZonesTable(zones) << LongestWaitsTable(runs)
         << "</div>\n<h2>Plots</h2>\n<p class=\"settings\">One line per seed; the median in black.</p>\n"
         << "<div class=\"plots\">\n";
    for (const std::string& plot : plots) page << plot;
    page << "</div>\n</body>\n</html>\n";
    return page.str();
}
