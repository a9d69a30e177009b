#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The advertising mediation SDK: a banner, interstitials and rewarded ads per ad unit
// identifier. Every notification runs later, inside the platform pump, on the main
// thread, never inside the call that caused it. A full-screen ad on screen is a state
// (ShownAd) that the renderer draws as an overlay and that input can close.
// Back-end: SimulatedAdMediation (a seeded network with fill rate, latency and revenue).

enum class AdFormat { Banner, Interstitial, Rewarded };

[[nodiscard]] std::string_view ToString(AdFormat format); // "banner", "interstitial", "rewarded"

enum class BannerPosition { TopCenter, BottomCenter };

struct AdColor {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f; // 0..1 each
};

// The impression data the SDK delivers with its notifications.
struct AdInfo {
    std::string adUnit;
    std::string network;   // the ad network that filled the request
    std::string placement; // where the ad ran
    double revenue = 0.0;  // US dollars paid for this impression; 0 before it is shown
};

struct AdError {
    int code = 0;        // the network's code (204 no fill, ...)
    std::string message; // for logs
};

struct AdReward {
    std::string label; // what the network calls the reward
    int amount = 0;
};

// The handlers of one subscriber; any may be left empty. Notifications for other ad
// units never reach it.
struct AdCallbacks {
    std::function<void(const AdInfo&)> onLoaded;
    std::function<void(const std::string& adUnit, const AdError&)> onLoadFailed;
    std::function<void(const AdInfo&)> onDisplayed;
    std::function<void(const AdInfo&, const AdError&)> onDisplayFailed;
    std::function<void(const AdInfo&)> onClicked;
    std::function<void(const AdInfo&)> onHidden; // the viewer closed a full-screen ad
    std::function<void(const AdInfo&)> onRevenuePaid;
    std::function<void(const AdInfo&, const AdReward&)> onRewardReceived; // rewarded ads only
};

using AdSubscriptionId = long; // 0 is "no subscription"

// The full-screen ad now on screen, as the renderer draws it.
struct ShownAd {
    AdFormat format = AdFormat::Interstitial; // Interstitial or Rewarded
    std::string adUnit;
    std::string network;
    double secondsLeft = 0.0; // until the ad has played to the end (a rewarded ad: until its reward); >= 0
    bool canClose = false;    // the close control works; closing a rewarded ad early forfeits the reward
};

// A banner as the renderer draws it.
struct BannerView {
    std::string adUnit;
    BannerPosition position = BannerPosition::BottomCenter;
    AdColor background;
    bool visible = false; // shown by the game
    bool filled = false;  // an ad is loaded into it (else the renderer draws the background only)
};

class IAdMediation {
public:
    virtual ~IAdMediation() = default;

    // Banner: created once per ad unit, then shown and hidden; it loads and refreshes by itself.
    virtual void CreateBanner(const std::string& adUnit, BannerPosition position) = 0;
    virtual void SetBannerBackgroundColor(const std::string& adUnit, AdColor color) = 0;
    virtual void ShowBanner(const std::string& adUnit) = 0;
    virtual void HideBanner(const std::string& adUnit) = 0;

    // Interstitial: one ad per unit is loaded, tested for readiness and shown; showing uses it up.
    virtual void LoadInterstitial(const std::string& adUnit) = 0;
    [[nodiscard]] virtual bool IsInterstitialReady(const std::string& adUnit) const = 0;
    virtual void ShowInterstitial(const std::string& adUnit) = 0;

    // Rewarded: as the interstitial, and the reward is received only if it played to the end.
    virtual void LoadRewardedAd(const std::string& adUnit) = 0;
    [[nodiscard]] virtual bool IsRewardedAdReady(const std::string& adUnit) const = 0;
    virtual void ShowRewardedAd(const std::string& adUnit) = 0;

    // Notifications for one ad unit, from the next pump on. Unsubscribe before the
    // handlers' owner dies; a notification already posted then is not delivered.
    virtual AdSubscriptionId Subscribe(const std::string& adUnit, AdCallbacks callbacks) = 0;
    virtual void Unsubscribe(AdSubscriptionId id) = 0;

    // What the renderer draws and input acts on.
    [[nodiscard]] virtual std::optional<ShownAd> GetShownAd() const = 0;
    // Whether an ad is on screen, for those that follow it every frame (the pause, the
    // music): no copy of the ad's names.
    [[nodiscard]] virtual bool IsShowingAd() const { return GetShownAd().has_value(); }
    // The close control; false (nothing happens) when no ad is shown or it cannot be closed yet.
    virtual bool CloseShownAd() = 0;
    // A tap on the shown ad itself.
    virtual void ClickShownAd() = 0;
    [[nodiscard]] virtual std::vector<BannerView> GetBanners() const = 0;
};
