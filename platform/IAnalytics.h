#pragma once
#include <string>
#include <string_view>

// The analytics event logger of the platform-services SDK: events by name, no
// parameters ("inter_attempt", "Int_watched", "reward_attempt", "Rw_watched").
class IAnalyticsLogger {
public:
    virtual ~IAnalyticsLogger() = default;
    // Sends one event; while collection is off the event is dropped, as the real SDK does.
    virtual void LogEvent(std::string_view name) = 0;
    // Switched on by the loading scene once the SDK's dependency check has finished.
    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
};

// One paid advertisement impression, as the attribution tracker receives it.
struct AdRevenueRecord {
    std::string source;           // the mediation SDK's ad-revenue source identifier (a build setting)
    double revenue = 0.0;         // in `currency`
    std::string currency = "USD"; // the game reports in US dollars only
    std::string adUnit;           // ad unit identifier the impression was shown for
    std::string network;          // ad network that filled the impression
    std::string placement;        // placement name from the impression data
};

class IAttributionTracker {
public:
    virtual ~IAttributionTracker() = default;
    virtual void TrackAdRevenue(const AdRevenueRecord& record) = 0;
};
