/*
 * Copies a paid impression into a revenue record, adds the fixed source and currency, and hands it
 * to the tracker; a null tracker ends the call before a record is built.
 */
#include "game/boot/AdRevenueReport.h"

#include "platform/IAnalytics.h"
#include "platform/ads/AdSettings.h"
#include "platform/ads/IAdMediation.h"

void ReportAdRevenue(IAttributionTracker* tracker, const AdInfo& impression) {
    if (!tracker) return;
    AdRevenueRecord record;
    record.source = std::string(AdSettings::AdRevenueSource);
    record.revenue = impression.revenue;
    record.currency = "USD";
    record.network = impression.network;
    record.adUnit = impression.adUnit;
    record.placement = impression.placement;
    tracker->TrackAdRevenue(record);
}
