#pragma once
#include <string_view>

// The advertising identifiers of this build. They come from the CMake cache
// (CLINIC_AD_BANNER_ID, CLINIC_AD_INTERSTITIAL_ID, CLINIC_AD_REWARDED_ID,
// CLINIC_AD_REVENUE_SOURCE) so that a store build changes them with one -D option;
// code reads them here and nowhere else.
struct AdSettings {
    static constexpr std::string_view BannerAdUnitId = CLINIC_AD_BANNER_ID;
    static constexpr std::string_view InterstitialAdUnitId = CLINIC_AD_INTERSTITIAL_ID;
    static constexpr std::string_view RewardedAdUnitId = CLINIC_AD_REWARDED_ID;
    // Names the mediation SDK as the source of ad-revenue records; must match the attribution tracker.
    static constexpr std::string_view AdRevenueSource = CLINIC_AD_REVENUE_SOURCE;

    // An ad unit identifier is 16 hexadecimal characters.
    [[nodiscard]] static constexpr bool IsAdUnitId(std::string_view id) {
        if (id.size() != 16) return false;
        for (char c : id)
            if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
        return true;
    }
};

// A wrong cache value stops the build here rather than failing every ad request at run time.
static_assert(AdSettings::IsAdUnitId(AdSettings::BannerAdUnitId),
              "CLINIC_AD_BANNER_ID must be 16 hexadecimal characters (set it with cmake -DCLINIC_AD_BANNER_ID=...)");
static_assert(AdSettings::IsAdUnitId(AdSettings::InterstitialAdUnitId),
              "CLINIC_AD_INTERSTITIAL_ID must be 16 hexadecimal characters (cmake -DCLINIC_AD_INTERSTITIAL_ID=...)");
static_assert(AdSettings::IsAdUnitId(AdSettings::RewardedAdUnitId),
              "CLINIC_AD_REWARDED_ID must be 16 hexadecimal characters (cmake -DCLINIC_AD_REWARDED_ID=...)");
static_assert(!AdSettings::AdRevenueSource.empty(), "CLINIC_AD_REVENUE_SOURCE must not be empty");
