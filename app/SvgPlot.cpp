/*
 * Draws line charts and strip charts as SVG markup in a string. Both charts first find the range
 * of their data, widen it if it is a single point, choose round ticks and build Scales from data
 * units to pixels; the markup is then written from back to front, because SVG paints later
 * elements over earlier ones. Text from the caller passes through EscapeXml before it enters the
 * markup. Nothing is kept between calls, so the same chart gives the same text.
 */
#include "app/SvgPlot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <sstream>

namespace {

// Pixels of one plot: wide enough for forty minutes of ten-second rows, small enough for two a row.
constexpr double Width = 640.0;
constexpr double Height = 300.0;
constexpr double Left = 58.0; // room for the tick labels and the axis title
constexpr double Right = 16.0;
constexpr double Top = 34.0;
constexpr double Bottom = 62.0; // tick labels, the axis title and the legend
// A target for NiceTicks, not an exact number of ticks.
constexpr int TickCount = 6;

// Colour per run, told apart on a white page; the median is drawn in near-black over them.
constexpr std::array<const char*, 10> Palette = {"#1f77b4", "#ff7f0e", "#2ca02c", "#9467bd", "#8c564b",
                                                 "#e377c2", "#7f7f7f", "#bcbd22", "#17becf", "#aec7e8"};
constexpr const char* MedianColour = "#111";
// Kept out of Palette, so an ordinary run is never drawn in the colour of a failed one.
constexpr const char* FailedColour = "#d62728";

// Numbers for people to read, at six significant digits: 2.5 stays 2.5, and a million becomes
// 1e+06. Tiny leftovers of tick arithmetic around zero print as a plain 0.
std::string Num(double value) {
    std::ostringstream s;
    s.precision(6);
    s << (std::abs(value) < 1e-9 ? 0.0 : value);
    return s.str();
}

// Pixel coordinates, always in fixed notation with one decimal; a tenth of a pixel is fine enough
// and keeps the markup short.
std::string Px(double value) {
    std::ostringstream s;
    s.setf(std::ios::fixed);
    s.precision(1);
    s << value;
    return s.str();
}

// A straight-line map from data units to pixels. lo and hi must differ or it divides by zero,
// which is why the charts call Widen first. from may be larger than to, which turns the axis
// round.
struct Scale {
    double lo = 0.0;
    double hi = 1.0;
    double from = 0.0; // pixels of lo
    double to = 1.0;   // pixels of hi
    [[nodiscard]] double operator()(double v) const { return from + (v - lo) / (hi - lo) * (to - from); }
};

// Widens a range that is empty or a point, so a flat line sits inside the plot.
void Widen(double& lo, double& hi) {
    // Examples: 5..5 becomes 4..6, and 0..0 becomes 0..1. The lower end is never pushed below
    // zero, so 0.5..0.5 becomes 0..1.5.
    if (!(hi > lo)) {
        hi = lo + 1.0;
        if (lo > 0.0) lo = std::max(0.0, lo - 1.0);
    }
}

// Leaves the svg element open; the caller has to close it.
std::string Header(const std::string& id, const std::string& title) {
    std::ostringstream s;
    s << "<svg class=\"plot\" data-plot=\"" << EscapeXml(id) << "\" xmlns=\"http://www.w3.org/2000/svg\" width=\""
      << Num(Width) << "\" height=\"" << Num(Height) << "\" viewBox=\"0 0 " << Num(Width) << " " << Num(Height)
      << "\" role=\"img\" aria-label=\"" << EscapeXml(title) << "\">\n"
      << "<title>" << EscapeXml(title) << "</title>\n"
      << "<text class=\"plot-title\" x=\"" << Px(Left) << "\" y=\"20\" font-size=\"14\" font-weight=\"bold\">"
      << EscapeXml(title) << "</text>\n";
    return s.str();
}

// Ticks come in data units and are placed through the scales, so they must lie within the ranges
// the scales were built from. Y ticks get a grid line across the whole plot, x ticks a short mark
// below the axis.
void Axes(std::ostringstream& s, const Scale& x, const Scale& y, const std::vector<double>& xTicks,
          const std::vector<double>& yTicks, const std::string& xLabel, const std::string& yLabel) {
    s << "<g class=\"axes\" font-size=\"11\" fill=\"#333\">\n";
    for (double t : yTicks) {
        s << "<line x1=\"" << Px(Left) << "\" x2=\"" << Px(Width - Right) << "\" y1=\"" << Px(y(t)) << "\" y2=\""
          << Px(y(t)) << "\" stroke=\"#e4e4e4\"/>";
        s << "<text x=\"" << Px(Left - 6) << "\" y=\"" << Px(y(t) + 4) << "\" text-anchor=\"end\">" << Num(t)
          << "</text>\n";
    }
    for (double t : xTicks) {
        s << "<line x1=\"" << Px(x(t)) << "\" x2=\"" << Px(x(t)) << "\" y1=\"" << Px(Height - Bottom) << "\" y2=\""
          << Px(Height - Bottom + 4) << "\" stroke=\"#333\"/>";
        s << "<text x=\"" << Px(x(t)) << "\" y=\"" << Px(Height - Bottom + 16) << "\" text-anchor=\"middle\">" << Num(t)
          << "</text>\n";
    }
    s << "<line class=\"x-axis\" x1=\"" << Px(Left) << "\" x2=\"" << Px(Width - Right) << "\" y1=\""
      << Px(Height - Bottom) << "\" y2=\"" << Px(Height - Bottom) << "\" stroke=\"#333\"/>\n";
    s << "<line class=\"y-axis\" x1=\"" << Px(Left) << "\" x2=\"" << Px(Left) << "\" y1=\"" << Px(Top) << "\" y2=\""
      << Px(Height - Bottom) << "\" stroke=\"#333\"/>\n";
    s << "<text class=\"x-label\" x=\"" << Px((Left + Width - Right) / 2) << "\" y=\"" << Px(Height - Bottom + 32)
      << "\" text-anchor=\"middle\">" << EscapeXml(xLabel) << "</text>\n";
    // The text is drawn at the origin, then turned and moved, so it reads upwards around the
    // middle of the y axis.
    if (!yLabel.empty())
        s << "<text class=\"y-label\" transform=\"translate(14 " << Px((Top + Height - Bottom) / 2)
          << ") rotate(-90)\" text-anchor=\"middle\">" << EscapeXml(yLabel) << "</text>\n";
    s << "</g>\n";
}

} // namespace

// Works on one character at a time, so the ampersand of an entity just added is not escaped again.
// Bytes of multi-byte UTF-8 characters pass through unchanged.
std::string EscapeXml(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    return out;
}

double Quantile(std::vector<double> values, double q) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const double at = std::clamp(q, 0.0, 1.0) * static_cast<double>(values.size() - 1);
    const auto below = static_cast<size_t>(std::floor(at));
    // At q = 1 there is no value after the last one, so both neighbours are the last.
    const size_t above = std::min(values.size() - 1, below + 1);
    const double share = at - static_cast<double>(below);
    return values[below] * (1.0 - share) + values[above] * share;
}

// For 0..2400 and a count of 6 the rough step is 400 and the power of ten below it 100; 100 and
// 200 are too small, so the step is 500 and the ticks are 0, 500, 1000, 1500 and 2000. The last
// tick may thus stop short of hi.
std::vector<double> NiceTicks(double lo, double hi, int count) {
    Widen(lo, hi);
    const double rough = (hi - lo) / std::max(1, count);
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    double step = power;
    for (double factor : {1.0, 2.0, 5.0, 10.0})
        if (power * factor >= rough) {
            step = power * factor;
            break;
        }
    std::vector<double> ticks;
    // The small slack at both ends keeps a tick that rounding has put just outside the range.
    // Ticks start at a multiple of the step, not at lo.
    for (double t = std::ceil(lo / step - 1e-9) * step; t <= hi + step * 1e-9; t += step) ticks.push_back(t);
    return ticks;
}

std::string DrawLineChart(const LineChart& chart) {
    // The x limits start inside out, so the first point sets both.
    double xLo = std::numeric_limits<double>::max(), xHi = std::numeric_limits<double>::lowest();
    // The y range starts at the floor, so the floor is shown even when the data lie far above it;
    // values below it still stretch the axis downwards.
    double yLo = chart.yFloor.value_or(0.0), yHi = yLo;
    bool anyPoint = false;
    for (const PlotSeries& series : chart.series)
        for (const auto& [px, py] : series.points) {
            xLo = std::min(xLo, px);
            xHi = std::max(xHi, px);
            // A gap still counts towards the x range above, so the chart keeps its full width when
            // a line begins or ends with one.
            if (std::isfinite(py)) {
                yLo = std::min(yLo, py);
                yHi = std::max(yHi, py);
                anyPoint = true;
            }
        }
    // Still inside out means that no series had a point.
    if (xLo > xHi) xLo = xHi = 0.0;
    // The ceiling can only raise the top; higher data are not cut off.
    if (chart.yCeiling) yHi = std::max(yHi, *chart.yCeiling);
    Widen(xLo, xHi);
    Widen(yLo, yHi);
    const std::vector<double> yTicks = NiceTicks(yLo, yHi, TickCount);
    // The last tick can pass yHi by the rounding slack of NiceTicks; taking it in keeps its line
    // inside the plot.
    yHi = std::max(yHi, yTicks.empty() ? yHi : yTicks.back());
    const Scale x{xLo, xHi, Left, Width - Right};
    // SVG counts y downwards, so the low end maps to the larger pixel value. With a range of
    // 0..100 the ends are 238 and 34, and 50 lands on 136.
    const Scale y{yLo, yHi, Height - Bottom, Top};

    std::ostringstream s;
    s << Header(chart.id, chart.title);
    Axes(s, x, y, NiceTicks(xLo, xHi, TickCount), yTicks, chart.xLabel, chart.yLabel);

    // Runs first, the median last so it lies on top.
    std::vector<const PlotSeries*> order;
    for (const PlotSeries& series : chart.series)
        if (!series.emphasised) order.push_back(&series);
    for (const PlotSeries& series : chart.series)
        if (series.emphasised) order.push_back(&series);
    size_t colour = 0;
    std::ostringstream legend;
    double legendX = Left;
    for (const PlotSeries* series : order) {
        // Emphasis wins over failure. Only ordinary runs use up a palette colour, so a failed run
        // does not shift the colours of the others; the eleventh ordinary run starts the palette
        // again.
        const char* stroke = series->emphasised ? MedianColour
                             : series->failed   ? FailedColour
                                                : Palette[colour++ % Palette.size()];
        std::string path;
        // While the pen is up the next point begins a new subpath with M, which is what leaves the
        // gap after a value that is not finite.
        bool pen = false;
        double lastY = 0.0;
        for (const auto& [px, py] : series->points) {
            if (!std::isfinite(py)) {
                pen = false;
                continue;
            }
            // A step first runs level to the new x at the old height, then the line below goes
            // straight up or down to the new value. lastY is already in pixels.
            if (pen && chart.steps) path += " L" + Px(x(px)) + " " + Px(lastY);
            path += (pen ? " L" : " M") + Px(x(px)) + " " + Px(y(py));
            lastY = y(py);
            pen = true;
        }
        s << "<path class=\"series" << (series->emphasised ? " median" : "") << "\" data-series=\""
          << EscapeXml(series->name) << "\" fill=\"none\" stroke=\"" << stroke << "\" stroke-width=\""
          << (series->emphasised ? "3" : "1.2") << "\" stroke-opacity=\"" << (series->emphasised ? "1" : "0.6")
          << "\" stroke-linejoin=\"round\" d=\"" << path << "\"><title>" << EscapeXml(series->name)
          << "</title></path>\n";
        // The legend is collected in the same loop so that it shares each line's colour, and is
        // written after the plot.
        legend << "<rect x=\"" << Px(legendX) << "\" y=\"" << Px(Height - 14) << "\" width=\"10\" height=\"4\" fill=\""
               << stroke << "\"/><text x=\"" << Px(legendX + 13) << "\" y=\"" << Px(Height - 9) << "\">"
               << EscapeXml(series->name) << "</text>";
        // The width of the name is estimated, not measured: 20 pixels for the swatch and spacing
        // plus 6 for each byte, so a name of 10 letters moves the next entry by 80.
        legendX += 20.0 + 6.0 * static_cast<double>(series->name.size());
    }
    // Labels lean up and right so the names of zones that open close together stay readable.
    for (const PlotLabel& label : chart.labels) {
        const double lx = x(label.x), ly = y(label.y) - 6.0;
        s << "<circle cx=\"" << Px(lx) << "\" cy=\"" << Px(y(label.y)) << "\" r=\"2.5\" fill=\"" << MedianColour
          << "\"/><text class=\"point-label\" font-size=\"10\" transform=\"translate(" << Px(lx) << " " << Px(ly)
          << ") rotate(-35)\">" << EscapeXml(label.text) << "</text>\n";
    }
    // A chart whose points are all gaps counts as empty too; its axes are drawn all the same.
    if (!anyPoint)
        s << "<text class=\"empty\" x=\"" << Px((Left + Width - Right) / 2) << "\" y=\""
          << Px((Top + Height - Bottom) / 2) << "\" text-anchor=\"middle\" font-size=\"13\" fill=\"#777\">"
          << EscapeXml(chart.emptyText) << "</text>\n";
    s << "<g class=\"legend\" font-size=\"10\" fill=\"#333\">" << legend.str() << "</g>\n</svg>\n";
    return s.str();
}

std::string DrawStripChart(const StripChart& chart) {
    constexpr double RowHeight = 26.0; // pixels per row
    constexpr double NameWidth = 130.0;
    constexpr double NoteWidth = 150.0;
    // The plot grows with its rows, with room for one even when there are none. Three rows give 34
    // + 78 + 44 = 156 pixels.
    const double height = Top + RowHeight * static_cast<double>(std::max<size_t>(1, chart.rows.size())) + 44.0;
    // The axis starts at zero, so the values are expected to be zero or more.
    double lo = 0.0, hi = 0.0;
    for (const StripRow& row : chart.rows)
        for (const auto& value : row.values) hi = std::max(hi, value.second);
    Widen(lo, hi);
    const std::vector<double> ticks = NiceTicks(lo, hi, TickCount);
    hi = std::max(hi, ticks.empty() ? hi : ticks.back());
    const double left = NameWidth, right = Width - NoteWidth;
    const Scale x{lo, hi, left, right};
    const double bottom = height - 44.0;

    std::ostringstream s;
    s << "<svg class=\"plot\" data-plot=\"" << EscapeXml(chart.id) << "\" xmlns=\"http://www.w3.org/2000/svg\" width=\""
      << Num(Width) << "\" height=\"" << Px(height) << "\" viewBox=\"0 0 " << Num(Width) << " " << Px(height)
      << "\" role=\"img\" aria-label=\"" << EscapeXml(chart.title) << "\">\n<title>" << EscapeXml(chart.title)
      << "</title>\n<text class=\"plot-title\" x=\"" << Px(left) << "\" y=\"20\" font-size=\"14\" font-weight=\"bold\">"
      << EscapeXml(chart.title) << "</text>\n<g class=\"axes\" font-size=\"11\" fill=\"#333\">\n";
    for (double t : ticks)
        s << "<line x1=\"" << Px(x(t)) << "\" x2=\"" << Px(x(t)) << "\" y1=\"" << Px(Top) << "\" y2=\"" << Px(bottom)
          << "\" stroke=\"#e4e4e4\"/><text x=\"" << Px(x(t)) << "\" y=\"" << Px(bottom + 16)
          << "\" text-anchor=\"middle\">" << Num(t) << "</text>\n";
    s << "<line class=\"x-axis\" x1=\"" << Px(left) << "\" x2=\"" << Px(right) << "\" y1=\"" << Px(bottom) << "\" y2=\""
      << Px(bottom) << "\" stroke=\"#333\"/>\n<text class=\"x-label\" x=\"" << Px((left + right) / 2) << "\" y=\""
      << Px(bottom + 32) << "\" text-anchor=\"middle\">" << EscapeXml(chart.xLabel) << "</text>\n</g>\n";

    // The vertical centre of the current row; the box, the points and the texts are placed around
    // it.
    double rowY = Top + RowHeight / 2.0;
    for (const StripRow& row : chart.rows) {
        s << "<g class=\"strip\" data-row=\"" << EscapeXml(row.name) << "\">\n<text x=\"" << Px(left - 8) << "\" y=\""
          << Px(rowY + 4) << "\" text-anchor=\"end\" font-size=\"11\">" << EscapeXml(row.name) << "</text>\n";
        std::vector<double> values;
        for (const auto& value : row.values) values.push_back(value.second);
        // A row without values keeps its name and note but gets no box, since Quantile would
        // answer 0 and draw a false one at the origin.
        if (!values.empty()) {
            const double q1 = Quantile(values, 0.25), median = Quantile(values, 0.5), q3 = Quantile(values, 0.75);
            // The box is at least one pixel wide, so it stays visible when the quartiles coincide.
            s << "<rect class=\"box\" x=\"" << Px(x(q1)) << "\" y=\"" << Px(rowY - 8) << "\" width=\""
              << Px(std::max(1.0, x(q3) - x(q1))) << "\" height=\"16\" fill=\"#dde8f4\" stroke=\"#7a9cc6\"/>\n"
              << "<line class=\"median\" x1=\"" << Px(x(median)) << "\" x2=\"" << Px(x(median)) << "\" y1=\""
              << Px(rowY - 10) << "\" y2=\"" << Px(rowY + 10) << "\" stroke=\"" << MedianColour
              << "\" stroke-width=\"3\"/>\n";
        }
        // The colour follows a value's position in its row, so a run has the same colour in two
        // rows only where it holds the same position in both.
        size_t colour = 0;
        for (const auto& [run, value] : row.values)
            s << "<circle class=\"point\" cx=\"" << Px(x(value)) << "\" cy=\"" << Px(rowY) << "\" r=\"3.5\" fill=\""
              << Palette[colour++ % Palette.size()] << "\" fill-opacity=\"0.8\"><title>" << EscapeXml(run) << ": "
              << Num(value) << "</title></circle>\n";
        if (!row.note.empty())
            s << "<text x=\"" << Px(right + 8) << "\" y=\"" << Px(rowY + 4) << "\" font-size=\"10\" fill=\"#a33\">"
              << EscapeXml(row.note) << "</text>\n";
        s << "</g>\n";
        rowY += RowHeight;
    }
    s << "</svg>\n";
    return s.str();
}
