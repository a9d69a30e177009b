#pragma once
#include "platform/IAnalytics.h"
#include "platform/simulated/JsonLinesLog.h"

// Analytics logger of the desktop and headless builds: each event that would be
// sent becomes a line {"event": NAME, "t": seconds} of analytics.jsonl.
class SimulatedAnalyticsLogger final : public IAnalyticsLogger {
public:
    SimulatedAnalyticsLogger(std::filesystem::path file, const PlatformScheduler* clock)
        : _log(std::move(file), clock) {}

    void LogEvent(std::string_view name) override;
    void SetAnalyticsCollectionEnabled(bool enabled) override;

    [[nodiscard]] bool IsCollectionEnabled() const { return _collectionEnabled; }
    // Names of the events sent by this object, in order.
    [[nodiscard]] std::vector<std::string> SentEvents() const;
    [[nodiscard]] const JsonLinesLog& Log() const { return _log; }

private:
    JsonLinesLog _log;
    bool _collectionEnabled = true; // the real SDK collects unless told otherwise
};

// Attribution tracker of the desktop and headless builds: each ad-revenue record
// becomes one line of attribution.jsonl with all six fields.
class SimulatedAttributionTracker final : public IAttributionTracker {
public:
    SimulatedAttributionTracker(std::filesystem::path file, const PlatformScheduler* clock)
        : _log(std::move(file), clock) {}

    void TrackAdRevenue(const AdRevenueRecord& record) override;

    // The records tracked by this object, in order, read back from its lines when asked for.
    [[nodiscard]] const std::vector<AdRevenueRecord>& Records() const;
    [[nodiscard]] const JsonLinesLog& Log() const { return _log; }

private:
    JsonLinesLog _log;
    mutable std::vector<AdRevenueRecord> _records; // the first lines read back so far
};
