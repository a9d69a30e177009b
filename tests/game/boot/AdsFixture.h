#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/core/GameEventStateBroker.h"
#include "game/core/GameStateBroker.h"
#include "platform/IRemoteConfig.h"
#include "platform/ads/IAdMediation.h"
#include "platform/simulated/SimulatedAnalytics.h"
#include "tests/support/HeadlessWorld.h"

// An ad mediation that answers nothing by itself: it records every request with the
// world time it came at, and the test decides what the network says (Fire...).
class FakeAdMediation final : public IAdMediation {
public:
    struct Request {
        std::string what; // "load interstitial", "show rewarded", ...
        std::string adUnit;
        double time = 0.0; // world seconds
    };

    void CreateBanner(const std::string& adUnit, BannerPosition) override { Record("create banner", adUnit); }
    void SetBannerBackgroundColor(const std::string& adUnit, AdColor) override { Record("color banner", adUnit); }
    void ShowBanner(const std::string& adUnit) override { Record("show banner", adUnit); }
    void HideBanner(const std::string& adUnit) override { Record("hide banner", adUnit); }
    void LoadInterstitial(const std::string& adUnit) override { Record("load interstitial", adUnit); }
    [[nodiscard]] bool IsInterstitialReady(const std::string&) const override { return interstitialReady; }
    void ShowInterstitial(const std::string& adUnit) override { Record("show interstitial", adUnit); }
    void LoadRewardedAd(const std::string& adUnit) override { Record("load rewarded", adUnit); }
    [[nodiscard]] bool IsRewardedAdReady(const std::string&) const override { return rewardedReady; }
    void ShowRewardedAd(const std::string& adUnit) override { Record("show rewarded", adUnit); }

    AdSubscriptionId Subscribe(const std::string& adUnit, AdCallbacks callbacks) override {
        _subscribers[_next] = {adUnit, std::move(callbacks)};
        return _next++;
    }
    void Unsubscribe(AdSubscriptionId id) override { _subscribers.erase(id); }

    [[nodiscard]] std::optional<ShownAd> GetShownAd() const override { return std::nullopt; }
    bool CloseShownAd() override { return false; }
    void ClickShownAd() override {}
    [[nodiscard]] std::vector<BannerView> GetBanners() const override { return {}; }

    // What the network tells every subscriber of `adUnit`, as the pump would.
    template <class F> void Fire(const std::string& adUnit, F call) {
        auto copy = _subscribers;
        for (auto& [id, sub] : copy)
            if (sub.first == adUnit) call(sub.second);
    }
    [[nodiscard]] int Count(const std::string& what) const {
        int n = 0;
        for (const auto& r : requests) n += r.what == what;
        return n;
    }
    [[nodiscard]] std::vector<double> TimesOf(const std::string& what) const {
        std::vector<double> times;
        for (const auto& r : requests)
            if (r.what == what) times.push_back(r.time);
        return times;
    }
    [[nodiscard]] size_t SubscriberCount() const { return _subscribers.size(); }

    const World* world = nullptr; // the clock requests are stamped with
    bool interstitialReady = false;
    bool rewardedReady = false;
    std::vector<Request> requests;

private:
    void Record(const std::string& what, const std::string& adUnit) {
        requests.push_back({what, adUnit, world ? world->Time().time : 0.0});
    }

    std::map<AdSubscriptionId, std::pair<std::string, AdCallbacks>> _subscribers;
    AdSubscriptionId _next = 1;
};

// Remote values as the loading scene left them; absent keys read as the empty values.
class FakeRemoteConfig final : public IRemoteConfig {
public:
    void FetchAsync(double, FetchCallback) override {}
    void ActivateAsync(ActivateCallback) override {}
    [[nodiscard]] ConfigInfo Info() const override { return {}; }
    [[nodiscard]] std::int64_t GetLong(std::string_view key) const override {
        auto it = longs.find(std::string(key));
        return it == longs.end() ? 0 : it->second;
    }
    [[nodiscard]] bool GetBool(std::string_view key) const override {
        auto it = bools.find(std::string(key));
        return it != bools.end() && it->second;
    }
    [[nodiscard]] std::string GetString(std::string_view) const override { return ""; }
    [[nodiscard]] bool HasKey(std::string_view key) const override {
        return longs.count(std::string(key)) || bools.count(std::string(key));
    }

    std::map<std::string, std::int64_t> longs;
    std::map<std::string, bool> bools;
};

// The fake mediation, in-memory analytics and attribution, remote values and the two
// brokers the container would hand out: a base of their own, so that they outlive the
// world and every component in it.
struct AdServices {
    FakeAdMediation ads;
    SimulatedAnalyticsLogger analytics{"", nullptr};
    SimulatedAttributionTracker attribution{"", nullptr};
    FakeRemoteConfig remote;
    GameStateBroker stateBroker;
    GameEventStateBroker eventBroker;
};

// The headless world with the ad services handed to it.
class AdsFixture : public ::testing::Test, public AdServices, public HeadlessWorld {
protected:
    void SetUp() override {
        ads.world = &world;
        world.SetService<IAdMediation>(&ads);
        world.SetService<IAnalyticsLogger>(&analytics);
        world.SetService<IAttributionTracker>(&attribution);
        world.SetService<IRemoteConfig>(&remote);
    }
};
