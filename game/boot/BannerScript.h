#pragma once
#include <string>

#include "engine/core/Component.h"
#include "platform/ads/IAdMediation.h"

class IAttributionTracker;

// The banner at the bottom centre of the screen, on a white background, shown from the
// first frame for the life of the scene; each paid impression is reported to the
// attribution tracker. Owned by its scene object; the services come from the world.
class BannerScript : public Component {
public:
    std::string bannerAdUnitId; // 16 hexadecimal characters, from the build settings

    BannerScript();

    void Awake() override { InitializeBannerAds(); }
    void Start() override { ShowBanner(); }
    void OnDestroy() override;

    void InitializeBannerAds();
    void ShowBanner();
    void HideBanner();

private:
    IAdMediation* _mediation = nullptr;          // the app's, outlives the scene
    IAttributionTracker* _attribution = nullptr; // may be null: revenue is then not reported
    AdSubscriptionId _subscription = 0;
};
