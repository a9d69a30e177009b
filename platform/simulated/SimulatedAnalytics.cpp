/*
 * Both classes turn calls into JSON log lines and rebuild what was sent from those same lines, so
 * the log is the one store of it. A callback names a line's fields when writing; the read-back
 * methods go through the parsed lines.
 */
#include "platform/simulated/SimulatedAnalytics.h"

#include <cmath>

void SimulatedAnalyticsLogger::LogEvent(std::string_view name) {
    if (!_collectionEnabled) return; // dropped, as the real SDK drops it
    _log.Write([name](JsonLine& line) { line.Add("event", name); });
}

void SimulatedAnalyticsLogger::SetAnalyticsCollectionEnabled(bool enabled) {
    _collectionEnabled = enabled;
    // Written whatever the flag says, so switching collection off leaves a line too.
    _log.Write([enabled](JsonLine& line) { line.Add("collectionEnabled", enabled); });
}

std::vector<std::string> SimulatedAnalyticsLogger::SentEvents() const {
    std::vector<std::string> events;
    // Lines of collection switches have no "event" key and are skipped, so there can be fewer
    // names than log lines.
    for (const auto& line : _log.Lines())
        if (line.contains("event")) events.push_back(line["event"].get<std::string>());
    return events;
}

void SimulatedAttributionTracker::TrackAdRevenue(const AdRevenueRecord& record) {
    _log.Write([&record](JsonLine& line) {
        line.Add("type", "ad_revenue")
            .Add("source", record.source)
            .Add("revenue", record.revenue)
            .Add("currency", record.currency)
            .Add("adUnit", record.adUnit)
            .Add("network", record.network)
            .Add("placement", record.placement);
    });
}

const std::vector<AdRevenueRecord>& SimulatedAttributionTracker::Records() const {
    // Read back from the lines, which hold every field: the tracker keeps no second copy.
    for (std::size_t i = _records.size(); i < _log.LineCount(); ++i) {
        const nlohmann::json& line = _log.Lines()[i];
        const auto text = [&line](const char* key) {
            const auto field = line.find(key);
            return field != line.end() && field->is_string() ? field->get<std::string>() : std::string();
        };
        const auto revenue = line.find("revenue");
        AdRevenueRecord record;
        record.source = text("source");
        // A NaN or an infinity was written null.
        record.revenue = revenue != line.end() && revenue->is_number() ? revenue->get<double>() : std::nan("");
        record.currency = text("currency");
        record.adUnit = text("adUnit");
        record.network = text("network");
        record.placement = text("placement");
        _records.push_back(std::move(record));
    }
    return _records;
}
