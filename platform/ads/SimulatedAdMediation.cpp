/*
 * Plays the part of an ad network on top of the platform scheduler. Calls from the game change
 * state at once and post what follows; CompleteLoad, FinishPlaying and BannerCycle are the posted
 * steps, already running from the scheduler, so they hand their results straight to Deliver. A
 * full-screen slot goes Empty, Loading, Ready and back to Empty when shown, while _showing holds
 * the one ad on screen for both full-screen formats. Posted steps cannot be cancelled: they carry
 * a generation number and do nothing once it is out of date. Fills and network picks share one
 * seeded generator, so a repeatable run also needs its loads to complete in the same order.
 */
#include "platform/ads/SimulatedAdMediation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace {
// Codes the game only logs; chosen to read like a network's own.
constexpr int kNoFill = 204;
constexpr int kAlreadyShowing = -23;
constexpr int kNotReady = -24;

// The simulated networks a request can be filled by, picked per fill from the seed.
constexpr const char* kNetworks[] = {"SimNetwork Alpha", "SimNetwork Beta", "SimNetwork Gamma"};

// NaN and both infinities fail isfinite and become 0, as negative values do; 0 itself is accepted.
double CheckedNonNegative(double value, const char* name) {
    if (std::isfinite(value) && value >= 0.0) return value;
    Debug::LogError("ads: {} = {:.6f} cannot be negative or infinite; using 0", name, value);
    return 0.0;
}

// A finite value goes to the nearer end of the range (1.5 gives 1, -0.2 gives 0). NaN and the
// infinities, even the negative one, have no usable nearest value and give 1, so that requests are
// filled.
double CheckedFillRate(double value) {
    if (std::isfinite(value) && value >= 0.0 && value <= 1.0) return value;
    const double fixed = std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 1.0;
    Debug::LogError("ads: fillRate = {:.6f} is outside 0..1 (a share of requests); using {:.6f}", value, fixed);
    return fixed;
}
} // namespace

std::string_view ToString(AdFormat format) {
    switch (format) {
    case AdFormat::Banner: return "banner";
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
    }
    // Reached only by a value that is none of the enumerators; leaving out a default case lets the
    // compiler warn when a new format is not handled.
    return "unknown";
}

// The generator and the log are built from _options, not from the parameter, which has been moved
// from by then. This relies on _options being declared before _random and _log in the class.
SimulatedAdMediation::SimulatedAdMediation(PlatformScheduler& scheduler, SimulatedAdOptions options)
    : _scheduler(scheduler), _options(std::move(options)), _random(_options.seed), _log(_options.logFile, &scheduler) {
    _options.fillRate = CheckedFillRate(_options.fillRate);
    _options.loadLatencySeconds = CheckedNonNegative(_options.loadLatencySeconds, "loadLatencySeconds");
    _options.interstitialSeconds = CheckedNonNegative(_options.interstitialSeconds, "interstitialSeconds");
    _options.interstitialCloseAfterSeconds =
        CheckedNonNegative(_options.interstitialCloseAfterSeconds, "interstitialCloseAfterSeconds");
    _options.rewardedSeconds = CheckedNonNegative(_options.rewardedSeconds, "rewardedSeconds");
    _options.bannerRefreshSeconds = CheckedNonNegative(_options.bannerRefreshSeconds, "bannerRefreshSeconds");
    _options.bannerRevenue = CheckedNonNegative(_options.bannerRevenue, "bannerRevenue");
    _options.interstitialRevenue = CheckedNonNegative(_options.interstitialRevenue, "interstitialRevenue");
    _options.rewardedRevenue = CheckedNonNegative(_options.rewardedRevenue, "rewardedRevenue");
}

// RollFill reads the rate when a load completes, so a request already waiting is decided by the
// new rate.
void SimulatedAdMediation::SetFillRate(double fillRate) { _options.fillRate = CheckedFillRate(fillRate); }

// The latency is read when a load is posted; a load already waiting keeps its old delay.
void SimulatedAdMediation::SetLoadLatency(double seconds) {
    _options.loadLatencySeconds = CheckedNonNegative(seconds, "loadLatencySeconds");
}

// ---- Notifications -------------------------------------------------------------------

AdSubscriptionId SimulatedAdMediation::Subscribe(const std::string& adUnit, AdCallbacks callbacks) {
    // Counting starts at 1, so the "no subscription" value 0 is not handed out.
    const AdSubscriptionId id = _nextSubscription++;
    _subscriptions.push_back({id, adUnit, std::make_shared<const AdCallbacks>(std::move(callbacks))});
    return id;
}

// An id that is 0, unknown or already removed matches nothing. Deliver looks each id up again
// before calling it, so removal also takes effect in the middle of a delivery.
void SimulatedAdMediation::Unsubscribe(AdSubscriptionId id) {
    std::erase_if(_subscriptions, [id](const Subscription& s) { return s.id == id; });
}

// The posted callbacks capture `this`, and the scheduler may run them after this object is gone.
// The weak pointer does not keep _alive going; it expires with the object, and the callback is
// then skipped.
void SimulatedAdMediation::Post(double delaySeconds, std::function<void()> callback) {
    _scheduler.Post(delaySeconds, [alive = std::weak_ptr<char>(_alive), callback = std::move(callback)] {
        if (!alive.expired()) callback();
    });
}

// The unit and the call are captured by value because the caller's are gone when the post runs.
// Subscribers are looked up at delivery, so one added between the post and the pump is reached
// too.
void SimulatedAdMediation::Notify(const std::string& adUnit, std::function<void(const AdCallbacks&)> call) {
    Post(0.0, [this, adUnit, call = std::move(call)] { Deliver(adUnit, call); });
}

void SimulatedAdMediation::Deliver(const std::string& adUnit, const std::function<void(const AdCallbacks&)>& call) {
    // Handlers may subscribe, unsubscribe or call back into the SDK (a delivery inside this
    // one): walk the ids on the kept stack, above those of the deliveries under way.
    const std::size_t from = _deliveryIds.size();
    for (const auto& s : _subscriptions)
        if (s.adUnit == adUnit) _deliveryIds.push_back(s.id);
    const std::size_t to = _deliveryIds.size();
    // Indices, not iterators: a nested delivery pushes onto the same vector and may reallocate it.
    // With two ids here at 0 and 1, a nested one uses 2 onwards and shrinks the vector back to 2
    // before this loop goes on. A handler subscribed during the loop is not among the ids and
    // waits for the next notification.
    for (std::size_t i = from; i < to; ++i) {
        const AdSubscriptionId id = _deliveryIds[i];
        auto it = std::find_if(_subscriptions.begin(), _subscriptions.end(),
                               [id](const Subscription& s) { return s.id == id; });
        // An earlier handler in this delivery removed this subscription.
        if (it == _subscriptions.end()) continue;
        // Held, not copied: the handler may unsubscribe itself.
        const std::shared_ptr<const AdCallbacks> callbacks = it->callbacks;
        call(*callbacks);
    }
    _deliveryIds.resize(from);
}

void SimulatedAdMediation::WriteLine(std::string_view event, AdFormat format, const std::string& adUnit) {
    WriteLine(event, format, adUnit, [](JsonLine&) {});
}

// ---- The simulated network -----------------------------------------------------------

bool SimulatedAdMediation::RollFill() {
    const float roll = _random.Value(); // drawn even at the extremes, so a fill rate change keeps later draws aligned
    if (_options.fillRate >= 1.0) return true;
    // At a rate of 0.9 a roll of 0.85 is filled and one of 0.95 is not; at 0 no roll from 0
    // upwards is below the rate.
    return roll < _options.fillRate;
}

double SimulatedAdMediation::RevenueOf(AdFormat format) const {
    switch (format) {
    case AdFormat::Banner: return _options.bannerRevenue;
    case AdFormat::Interstitial: return _options.interstitialRevenue;
    case AdFormat::Rewarded: return _options.rewardedRevenue;
    }
    return 0.0;
}

// Revenue stays 0 here, as nothing is earned by loading; Show and BannerCycle set it when the
// impression happens.
AdInfo SimulatedAdMediation::FillAd(AdFormat format, const std::string& adUnit) {
    AdInfo ad;
    ad.adUnit = adUnit;
    ad.network = kNetworks[_random.Range(0, static_cast<int>(std::size(kNetworks)))];
    ad.placement = std::string(ToString(format)); // the game names no placements; the network reports its default
    return ad;
}

// ---- Interstitial and rewarded -------------------------------------------------------

void SimulatedAdMediation::Load(AdFormat format, const std::string& adUnit) {
    // The format is part of the key, so the same identifier used for an interstitial and a
    // rewarded ad has two independent slots.
    UnitKey key{format, adUnit};
    FullScreenUnit& unit = _units[key];
    // One ad per unit: a request while one is loading or loaded changes nothing.
    if (unit.state != UnitState::Empty) return;
    // Set before the post, so a second request during the latency is turned away above and only
    // one CompleteLoad is pending per slot.
    unit.state = UnitState::Loading;
    WriteLine("load", format, adUnit);
    Post(_options.loadLatencySeconds, [this, key] { CompleteLoad(key); });
}

void SimulatedAdMediation::CompleteLoad(const UnitKey& key) {
    // Named, not a structured binding: clang 14 (the web toolchain) cannot capture one in a lambda.
    const AdFormat format = key.first;
    const std::string& adUnit = key.second;
    FullScreenUnit& unit = _units[key];
    if (!RollFill()) {
        // Back to Empty before the handlers run, so that onLoadFailed may ask for another load at
        // once; in Loading, Load would ignore it.
        unit.state = UnitState::Empty;
        const AdError error{kNoFill, "No fill"};
        WriteLine("load_failed", format, adUnit, [&error](JsonLine& line) { line.Add("code", error.code); });
        Deliver(adUnit, [&](const AdCallbacks& c) {
            if (c.onLoadFailed) c.onLoadFailed(adUnit, error);
        });
        return;
    }
    unit.state = UnitState::Ready;
    unit.ad = FillAd(format, adUnit);
    WriteLine("loaded", format, adUnit, [&unit](JsonLine& line) { line.Add("network", unit.ad.network); });
    // A copy, so each handler gets this ad whatever an earlier one did with the slot, which is
    // Ready by now and may be shown from inside onLoaded.
    const AdInfo ad = unit.ad;
    Deliver(adUnit, [&](const AdCallbacks& c) {
        if (c.onLoaded) c.onLoaded(ad);
    });
}

bool SimulatedAdMediation::IsReady(AdFormat format, const std::string& adUnit) const {
    // find, not operator[]: asking about a unit that was never loaded must not create a slot for
    // it.
    auto it = _units.find({format, adUnit});
    return it != _units.end() && it->second.state == UnitState::Ready;
}

void SimulatedAdMediation::Show(AdFormat format, const std::string& adUnit) {
    // A refusal is posted like any other notification, so onDisplayFailed does not run inside the
    // Show call. Its AdInfo has no network and no revenue, since nothing was shown.
    auto failDisplay = [&](AdError error) {
        WriteLine("display_failed", format, adUnit, [&error](JsonLine& line) { line.Add("code", error.code); });
        const AdInfo ad{adUnit, "", std::string(ToString(format)), 0.0};
        Notify(adUnit, [ad, error](const AdCallbacks& c) {
            if (c.onDisplayFailed) c.onDisplayFailed(ad, error);
        });
    };
    // Tested before the slot is touched: an ad refused because another is on screen stays Ready
    // and can be shown later.
    if (_showing) return failDisplay({kAlreadyShowing, "Another ad is already on screen"});
    auto it = _units.find({format, adUnit});
    if (it == _units.end() || it->second.state != UnitState::Ready)
        return failDisplay({kNotReady, "No ad is loaded for this ad unit"});

    FullScreenUnit& unit = it->second;
    // Emptied at the start of the show, not at its end, so the next ad can load while this one
    // plays.
    unit.state = UnitState::Empty; // showing uses the ad up; the game loads the next one
    Showing showing;
    showing.format = format;
    showing.ad = unit.ad;
    // Set on the copy in `showing`; the slot's own AdInfo keeps 0.
    showing.ad.revenue = RevenueOf(format);
    showing.startedAt = _scheduler.Now();
    showing.endsAt =
        showing.startedAt + (format == AdFormat::Rewarded ? _options.rewardedSeconds : _options.interstitialSeconds);
    showing.generation = ++_showGeneration;
    // In place before the notifications are posted, so IsShowingAd is true as soon as Show
    // returns.
    _showing = showing;

    const AdInfo ad = showing.ad;
    WriteLine("displayed", format, adUnit, [&ad](JsonLine& line) {
        line.Add("network", ad.network).Add("placement", ad.placement).Add("revenue", ad.revenue);
    });
    Notify(adUnit, [ad](const AdCallbacks& c) {
        if (c.onDisplayed) c.onDisplayed(ad);
    });
    Notify(adUnit, [ad](const AdCallbacks& c) {
        if (c.onRevenuePaid) c.onRevenuePaid(ad);
    });
    const long generation = showing.generation;
    Post(showing.endsAt - showing.startedAt, [this, generation] { FinishPlaying(generation); });
}

void SimulatedAdMediation::FinishPlaying(long generation) {
    // If ad 3 is closed early and ad 4 is shown before the end of ad 3 comes due, the late
    // callback carries 3, finds 4 and leaves the new ad alone. This is also what withholds the
    // reward of a rewarded ad closed early.
    if (!_showing || _showing->generation != generation) return; // closed early meanwhile
    // Set before the handlers run, so a reward handler already sees no time left and a working
    // close control.
    _showing->finished = true;
    if (_showing->format == AdFormat::Rewarded) {
        // Copied because a reward handler may close the ad, which resets _showing while the
        // delivery is still going on.
        const AdInfo ad = _showing->ad;
        const AdReward reward{"reward", 1};
        WriteLine("reward_received", AdFormat::Rewarded, ad.adUnit,
                  [&ad](JsonLine& line) { line.Add("network", ad.network); });
        // Delivered directly, whereas CloseShownAd posts onHidden, so subscribers get the reward
        // before they hear that the ad is gone.
        Deliver(ad.adUnit, [&](const AdCallbacks& c) {
            if (c.onRewardReceived) c.onRewardReceived(ad, reward);
        });
    }
    if (_options.closeWhenFinished) CloseShownAd();
}

std::optional<ShownAd> SimulatedAdMediation::GetShownAd() const {
    if (!_showing) return std::nullopt;
    ShownAd shown;
    shown.format = _showing->format;
    shown.adUnit = _showing->ad.adUnit;
    shown.network = _showing->ad.network;
    // The clock may have passed endsAt before FinishPlaying has run; the lower bound keeps the
    // result from going negative. With a 5 second interstitial started at 10 and closable after 2,
    // at 11 there are 4 seconds left and no close, at 12 there are 3 and it can be closed.
    shown.secondsLeft = _showing->finished ? 0.0 : std::max(0.0, _showing->endsAt - _scheduler.Now());
    // A rewarded ad may be left at any time (for nothing); an interstitial only after its forced part.
    shown.canClose = _showing->finished || _showing->format == AdFormat::Rewarded ||
                     _scheduler.Now() - _showing->startedAt >= _options.interstitialCloseAfterSeconds;
    return shown;
}

bool SimulatedAdMediation::CloseShownAd() {
    const std::optional<ShownAd> shown = GetShownAd();
    if (!shown || !shown->canClose) return false;
    const AdInfo ad = _showing->ad;
    const AdFormat format = _showing->format;
    // Must come before the reset: the line reads _showing->finished, and the ad and format were
    // copied above for the same reason.
    WriteLine("hidden", format, ad.adUnit, [this](JsonLine& line) { line.Add("playedToEnd", _showing->finished); });
    _showing.reset();
    Notify(ad.adUnit, [ad](const AdCallbacks& c) {
        if (c.onHidden) c.onHidden(ad);
    });
    return true;
}

// The ad stays on screen and its timing is untouched; each click is logged and notified anew.
void SimulatedAdMediation::ClickShownAd() {
    if (!_showing) return;
    const AdInfo ad = _showing->ad;
    WriteLine("clicked", _showing->format, ad.adUnit);
    Notify(ad.adUnit, [ad](const AdCallbacks& c) {
        if (c.onClicked) c.onClicked(ad);
    });
}

// ---- Banner --------------------------------------------------------------------------

void SimulatedAdMediation::CreateBanner(const std::string& adUnit, BannerPosition position) {
    // A second call for the same unit only moves the banner: its colour, visibility, fill and
    // refresh cycle stay. A new one starts hidden and loads nothing until ShowBanner.
    _banners[adUnit].position = position;
    WriteLine("create", AdFormat::Banner, adUnit);
}

void SimulatedAdMediation::SetBannerBackgroundColor(const std::string& adUnit, AdColor color) {
    auto it = _banners.find(adUnit);
    if (it == _banners.end()) {
        Debug::LogWarning("ads: no banner was created for ad unit {}; call CreateBanner first", adUnit);
        return;
    }
    it->second.background = color;
}

void SimulatedAdMediation::ShowBanner(const std::string& adUnit) {
    auto it = _banners.find(adUnit);
    if (it == _banners.end()) {
        Debug::LogWarning("ads: no banner was created for ad unit {}; call CreateBanner first", adUnit);
        return;
    }
    Banner& banner = it->second;
    // A repeated call must not start a second refresh cycle beside the running one.
    if (banner.visible) return;
    banner.visible = true;
    // Show, hide and show again within the latency give generations 1, 2 and 3; the first post
    // still arrives with 1 and stops, so a single cycle is left.
    const long generation = ++banner.generation;
    WriteLine("show", AdFormat::Banner, adUnit);
    Post(_options.loadLatencySeconds, [this, adUnit, generation] { BannerCycle(adUnit, generation); });
}

// `filled` is kept, so a banner shown again has its last ad until the next fill.
void SimulatedAdMediation::HideBanner(const std::string& adUnit) {
    auto it = _banners.find(adUnit);
    if (it == _banners.end() || !it->second.visible) return;
    it->second.visible = false;
    ++it->second.generation; // stops the refresh cycle
    WriteLine("hide", AdFormat::Banner, adUnit);
}

void SimulatedAdMediation::BannerCycle(const std::string& adUnit, long generation) {
    auto it = _banners.find(adUnit);
    if (it == _banners.end() || it->second.generation != generation) return; // hidden meanwhile
    if (RollFill()) {
        it->second.filled = true;
        AdInfo ad = FillAd(AdFormat::Banner, adUnit);
        ad.revenue = _options.bannerRevenue;
        WriteLine("displayed", AdFormat::Banner, adUnit, [&ad](JsonLine& line) {
            line.Add("network", ad.network).Add("placement", ad.placement).Add("revenue", ad.revenue);
        });
        Deliver(adUnit, [&](const AdCallbacks& c) {
            if (c.onLoaded) c.onLoaded(ad);
        });
        Deliver(adUnit, [&](const AdCallbacks& c) {
            if (c.onRevenuePaid) c.onRevenuePaid(ad);
        });
    } else {
        // A banner that is not refilled keeps showing its last ad, or its background.
        const AdError error{kNoFill, "No fill"};
        WriteLine("load_failed", AdFormat::Banner, adUnit, [&error](JsonLine& line) { line.Add("code", error.code); });
        Deliver(adUnit, [&](const AdCallbacks& c) {
            if (c.onLoadFailed) c.onLoadFailed(adUnit, error);
        });
    }
    // Posted after a failed load too, which is how an unfilled banner tries again. If a handler
    // above hid the banner, this post carries the old generation and ends at the check on top.
    // With a latency of 1 and a refresh of 30, loads come about 1, 31 and 61 seconds after the
    // show.
    if (_options.bannerRefreshSeconds > 0.0)
        Post(_options.bannerRefreshSeconds, [this, adUnit, generation] { BannerCycle(adUnit, generation); });
}

// Hidden banners are listed too, so the caller has to look at `visible`. The order is that of the
// ad unit identifiers, not of creation.
std::vector<BannerView> SimulatedAdMediation::GetBanners() const {
    std::vector<BannerView> views;
    for (const auto& [adUnit, banner] : _banners)
        views.push_back({adUnit, banner.position, banner.background, banner.visible, banner.filled});
    return views;
}
