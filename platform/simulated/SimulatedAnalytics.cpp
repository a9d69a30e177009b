#include "platform/simulated/SimulatedAnalytics.h"

void SimulatedAnalyticsLogger::LogEvent(std::string_view name) {
    if (!_collectionEnabled) return; // dropped, as the real SDK drops it
    _log.Write({{"event", name}});
}

void SimulatedAnalyticsLogger::SetAnalyticsCollectionEnabled(bool enabled) {
    _collectionEnabled = enabled;
    _log.Write({{"collectionEnabled", enabled}});
}

std::vector<std::string> SimulatedAnalyticsLogger::SentEvents() const {
    std::vector<std::string> events;
    for (const auto& line : _log.Lines())
        if (line.contains("event")) events.push_back(line["event"].get<std::string>());
    return events;
}

void SimulatedAttributionTracker::TrackAdRevenue(const AdRevenueRecord& record) {
    _records.push_back(record);
    _log.Write({{"type", "ad_revenue"},
                {"source", record.source},
                {"revenue", record.revenue},
                {"currency", record.currency},
                {"adUnit", record.adUnit},
                {"network", record.network},
                {"placement", record.placement}});
}
