#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "engine/core/Random.h"
#include "platform/PlatformScheduler.h"
#include "platform/ads/IAdMediation.h"
#include "platform/simulated/JsonLinesLog.h"

struct SimulatedAdOptions {
    std::uint32_t seed = 1;                     // same seed, same fills and networks
    double fillRate = 0.9;                      // 0..1: share of load requests that get an ad
    double loadLatencySeconds = 1.0;            // from a load request to loaded or load failed
    double interstitialSeconds = 5.0;           // how long an interstitial plays
    double interstitialCloseAfterSeconds = 2.0; // the close control of an interstitial works after this
    double rewardedSeconds = 15.0;              // how long a rewarded ad plays before it grants its reward
    double bannerRefreshSeconds = 30.0; // a visible banner loads its next ad (a new impression) this often; 0 never
    double bannerRevenue = 0.0005;      // US dollars per impression, roughly what each format earns
    double interstitialRevenue = 0.01;
    double rewardedRevenue = 0.02;
    // The simulated viewer closes a full-screen ad once it has played: headless runs have
    // nobody to press the close control. A window turns it off and lets the player close it.
    bool closeWhenFinished = true;
    std::filesystem::path logFile; // ads.jsonl in the save folder; empty keeps the lines in memory only
};

// The ad mediation SDK of the desktop, headless and (for now) web builds: a seeded
// network that fills a load request with probability fillRate after loadLatencySeconds,
// plays full-screen ads for a set time and pays a set revenue per impression.
// Every call and notification becomes a line of ads.jsonl ({"event": ..., "format": ...,
// "adUnit": ..., "t": ...}); "displayed" lines carry network and revenue, a rewarded ad
// that played to the end writes "reward_received". Notifications are posted to the
// scheduler; those still pending when this object is destroyed are dropped.
// Owned by the app; uses the scheduler, which must outlive it.
class SimulatedAdMediation final : public IAdMediation {
public:
    // Odd options (a fill rate outside 0..1, negative times or revenues) are put right with one log line each.
    SimulatedAdMediation(PlatformScheduler& scheduler, SimulatedAdOptions options);

    void CreateBanner(const std::string& adUnit, BannerPosition position) override;
    void SetBannerBackgroundColor(const std::string& adUnit, AdColor color) override;
    void ShowBanner(const std::string& adUnit) override;
    void HideBanner(const std::string& adUnit) override;

    void LoadInterstitial(const std::string& adUnit) override { Load(AdFormat::Interstitial, adUnit); }
    [[nodiscard]] bool IsInterstitialReady(const std::string& adUnit) const override {
        return IsReady(AdFormat::Interstitial, adUnit);
    }
    void ShowInterstitial(const std::string& adUnit) override { Show(AdFormat::Interstitial, adUnit); }

    void LoadRewardedAd(const std::string& adUnit) override { Load(AdFormat::Rewarded, adUnit); }
    [[nodiscard]] bool IsRewardedAdReady(const std::string& adUnit) const override {
        return IsReady(AdFormat::Rewarded, adUnit);
    }
    void ShowRewardedAd(const std::string& adUnit) override { Show(AdFormat::Rewarded, adUnit); }

    AdSubscriptionId Subscribe(const std::string& adUnit, AdCallbacks callbacks) override;
    void Unsubscribe(AdSubscriptionId id) override;

    [[nodiscard]] std::optional<ShownAd> GetShownAd() const override;
    [[nodiscard]] bool IsShowingAd() const override { return _showing.has_value(); }
    bool CloseShownAd() override;
    void ClickShownAd() override;
    [[nodiscard]] std::vector<BannerView> GetBanners() const override;

    // Test and command-line controls of the simulated network; they apply to later requests.
    void SetFillRate(double fillRate);
    void SetLoadLatency(double seconds);
    void SetCloseWhenFinished(bool close) { _options.closeWhenFinished = close; }
    [[nodiscard]] const SimulatedAdOptions& Options() const { return _options; }
    [[nodiscard]] const JsonLinesLog& Log() const { return _log; }

private:
    enum class UnitState { Empty, Loading, Ready };
    struct FullScreenUnit {
        UnitState state = UnitState::Empty;
        AdInfo ad; // the loaded ad while Ready
    };
    struct Showing {
        AdFormat format = AdFormat::Interstitial;
        AdInfo ad;
        double startedAt = 0.0; // scheduler seconds
        double endsAt = 0.0;    // scheduler seconds; the reward is granted then
        bool finished = false;  // played to the end
        long generation = 0;    // tells a stale end-of-play callback from the current one
    };
    struct Banner {
        BannerPosition position = BannerPosition::BottomCenter;
        AdColor background;
        bool visible = false;
        bool filled = false;
        long generation = 0; // bumped by Show and Hide, so an old refresh cycle stops
    };
    struct Subscription {
        AdSubscriptionId id = 0;
        std::string adUnit;
        std::shared_ptr<const AdCallbacks> callbacks; // shared with a delivery under way
    };
    using UnitKey = std::pair<AdFormat, std::string>;

    void Load(AdFormat format, const std::string& adUnit);
    void CompleteLoad(const UnitKey& key);
    [[nodiscard]] bool IsReady(AdFormat format, const std::string& adUnit) const;
    void Show(AdFormat format, const std::string& adUnit);
    void FinishPlaying(long generation);
    void BannerCycle(const std::string& adUnit, long generation);
    [[nodiscard]] bool RollFill();
    [[nodiscard]] AdInfo FillAd(AdFormat format, const std::string& adUnit);
    [[nodiscard]] double RevenueOf(AdFormat format) const;

    void Post(double delaySeconds, std::function<void()> callback);
    // Runs `call` for every subscriber of the unit, later, inside the pump.
    void Notify(const std::string& adUnit, std::function<void(const AdCallbacks&)> call);
    // Runs `call` now for every subscriber of the unit still subscribed when its turn comes.
    void Deliver(const std::string& adUnit, const std::function<void(const AdCallbacks&)>& call);
    // One line of the log: the event, the format and the unit, and the fields extra(JsonLine&) adds.
    template <class Extra>
    void WriteLine(std::string_view event, AdFormat format, const std::string& adUnit, Extra&& extra) {
        _log.Write([&](JsonLine& line) {
            line.Add("event", event).Add("format", ToString(format)).Add("adUnit", adUnit);
            extra(line);
        });
    }
    void WriteLine(std::string_view event, AdFormat format, const std::string& adUnit);

    PlatformScheduler& _scheduler;
    SimulatedAdOptions _options;
    Random _random;
    JsonLinesLog _log;
    std::map<UnitKey, FullScreenUnit> _units;
    std::map<std::string, Banner> _banners;
    std::optional<Showing> _showing; // the full-screen ad on screen, if any
    long _showGeneration = 0;
    std::vector<Subscription> _subscriptions;
    std::vector<AdSubscriptionId> _deliveryIds; // Deliver's walks, the innermost on top
    AdSubscriptionId _nextSubscription = 1;
    std::shared_ptr<char> _alive = std::make_shared<char>(0); // posted callbacks check it
};
