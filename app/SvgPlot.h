#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Plots of the balance page, drawn as inline SVG text by our own code: no script, no
// network, nothing but the markup. Each plot is an <svg class="plot" data-plot="ID">
// with its axes, tick labels, axis titles and a legend.

// One line: (x, y) points in data units; a NaN y leaves a gap.
struct PlotSeries {
    std::string name;
    std::vector<std::pair<double, double>> points;
    bool emphasised = false; // the median: drawn dark and thick over the others
    bool failed = false;     // a run that failed: drawn red
};

// A text placed at a data point (a zone's name where it opens).
struct PlotLabel {
    double x = 0.0;
    double y = 0.0;
    std::string text;
};

struct LineChart {
    std::string id; // data-plot attribute
    std::string title;
    std::string xLabel;
    std::string yLabel;
    std::vector<PlotSeries> series;
    std::vector<PlotLabel> labels;
    bool steps = false;           // values hold until the next point (counts that jump)
    std::optional<double> yFloor; // the lowest value the axis shows; 0 unless set
    std::optional<double> yCeiling;
    std::string emptyText = "no data in these runs"; // written across a plot without a single point
};

// One row of a strip plot: a value per run, with a box from the lower to the upper quartile.
struct StripRow {
    std::string name;
    std::vector<std::pair<std::string, double>> values; // (run label, value)
    std::string note;                                   // after the row, e.g. "not opened in 2 runs"
};

struct StripChart {
    std::string id;
    std::string title;
    std::string xLabel;
    std::vector<StripRow> rows;
};

[[nodiscard]] std::string DrawLineChart(const LineChart& chart);
[[nodiscard]] std::string DrawStripChart(const StripChart& chart);

// Text made safe for HTML and SVG.
[[nodiscard]] std::string EscapeXml(const std::string& text);
// The median of the values (0 for none) and the q-quantile, 0..1, by linear interpolation.
[[nodiscard]] double Quantile(std::vector<double> values, double q);
// Round tick steps (1, 2 or 5 times a power of ten) covering lo..hi in about `count` steps.
[[nodiscard]] std::vector<double> NiceTicks(double lo, double hi, int count);
