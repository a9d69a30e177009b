#pragma once

struct AdInfo;
class IAttributionTracker;

// The revenue report every advertisement sends for a paid impression: the mediation
// SDK as source, the amount in "USD", and the network, ad unit and placement of the
// impression. Does nothing without a tracker (a run with no attribution).
void ReportAdRevenue(IAttributionTracker* tracker, const AdInfo& impression);
