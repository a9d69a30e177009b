#pragma once
#include "game/boot/FullScreenAdScript.h"

// The interstitial: keeps one loaded from the moment it is created and shows it when
// the schedule (AdsCounter) asks. Sends "inter_attempt" after its first load request
// and "Int_watched" each time the viewer closes one. Owned by its scene object.
class InterstitialScript : public FullScreenAdScript {
public:
    static constexpr const char* kLoadMethod = "LoadInterstitial"; // name of the delayed retry

    InterstitialScript();

    void Awake() override { InitializeInterstitialAds(); }

    void InitializeInterstitialAds();
    // Shows the loaded interstitial and returns true; without one, does nothing and returns false.
    bool ShowInterstitial();

protected:
    void RequestLoad() override;
};
