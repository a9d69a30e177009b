/*
 * Checks the ad layer over the game: who gets a press, where the close control and banner lie,
 * what the countdown says and what reaches the pixels. The tests drive a simulated ad network
 * whose clock moves only through Network::Advance, so each ad event happens at a chosen moment.
 * HandlePress returns true when the overlay takes a press and false when the game should have it.
 * UI rectangles have y growing upwards from the bottom edge, while the pixel checks count rows
 * from the top.
 */
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "platform/PlatformScheduler.h"
#include "platform/ads/SimulatedAdMediation.h"
#include "render/AdOverlay.h"
#include "tests/render/RenderFixture.h"

namespace {

const std::string kUnit = "9b3e5d7f1a2c4e60";
const std::string kBanner = "2f1c9a7b4e6d8a03";
const Vector2 kScreen{540.0f, 960.0f};

// A simulated network that always fills, with one interstitial loaded and nobody closing
// ads but the player, as in the window.
struct Network {
    PlatformScheduler scheduler;
    // Declared after the scheduler because it is built from a reference to it; members are
    // constructed in this order and destroyed in reverse.
    SimulatedAdMediation ads{scheduler, Options()};
    int clicks = 0;
    int hidden = 0;

    static SimulatedAdOptions Options() {
        SimulatedAdOptions o;
        o.fillRate = 1.0;
        o.closeWhenFinished = false;
        return o;
    }
    // The callbacks capture this and the ads refer to the scheduler member, so a Network has to
    // stay where it was built and not be copied or moved.
    Network() {
        AdCallbacks callbacks;
        callbacks.onClicked = [this](const AdInfo&) { ++clicks; };
        callbacks.onHidden = [this](const AdInfo&) { ++hidden; };
        ads.Subscribe(kUnit, callbacks);
        ads.LoadInterstitial(kUnit);
        // Goes just past the simulated loading time, so the interstitial is ready when the
        // constructor returns.
        Advance(ads.Options().loadLatencySeconds + 0.1);
    }
    // Update takes an absolute time, so the step is added to the scheduler's current one.
    void Advance(double seconds) { scheduler.Update(scheduler.Now() + seconds); }
};

Vector2 Centre(const UiRect& r) { return r.Center(); }

TEST(AdOverlay, PressesOnTheShownAdGoToTheNetworkNeverToTheGame) {
    Network net;
    ASSERT_TRUE(net.ads.IsInterstitialReady(kUnit));
    EXPECT_FALSE(AdOverlay::HandlePress(net.ads, {270, 480}, kScreen)) << "no ad, no banner: the game gets the press";
    net.ads.ShowInterstitial(kUnit);
    net.Advance(0.1);

    // Too early to close: the press is swallowed and the ad stays.
    EXPECT_TRUE(AdOverlay::HandlePress(net.ads, Centre(AdOverlay::CloseRect(kScreen)), kScreen));
    EXPECT_TRUE(net.ads.GetShownAd().has_value());

    EXPECT_TRUE(AdOverlay::HandlePress(net.ads, {270, 480}, kScreen)); // on the ad itself
    // The click count is read only after the scheduler has run.
    net.Advance(0.1);
    EXPECT_EQ(net.clicks, 1);
    EXPECT_TRUE(net.ads.GetShownAd().has_value());

    // Added to the 0.2 seconds already passed since the show, this is sure to be beyond the
    // closing delay.
    net.Advance(net.ads.Options().interstitialCloseAfterSeconds);
    ASSERT_TRUE(net.ads.GetShownAd()->canClose);
    EXPECT_TRUE(AdOverlay::HandlePress(net.ads, Centre(AdOverlay::CloseRect(kScreen)), kScreen));
    net.Advance(0.1);
    EXPECT_FALSE(net.ads.GetShownAd().has_value());
    EXPECT_EQ(net.hidden, 1);
    EXPECT_EQ(net.clicks, 1) << "the close control is not a click on the ad";
}

TEST(AdOverlay, AVisibleBannerSwallowsPressesOnItsStripOnly) {
    Network net;
    net.ads.CreateBanner(kBanner, BannerPosition::BottomCenter);
    const UiRect strip = AdOverlay::BannerRect(false, kScreen);
    EXPECT_FALSE(AdOverlay::HandlePress(net.ads, Centre(strip), kScreen)) << "a hidden banner takes nothing";
    net.ads.ShowBanner(kBanner);
    EXPECT_TRUE(AdOverlay::HandlePress(net.ads, Centre(strip), kScreen));
    // One unit above the strip's top edge at the same x, so only the height decides.
    EXPECT_FALSE(AdOverlay::HandlePress(net.ads, {Centre(strip).x, strip.max.y + 1.0f}, kScreen));
    EXPECT_EQ(strip.min.y, 0.0f);
    EXPECT_EQ(AdOverlay::BannerRect(true, kScreen).max.y, kScreen.y);
}

TEST(AdOverlay, TheCloseControlStaysInsideTheScreenAndBigEnoughToHit) {
    for (const Vector2& screen : {Vector2(540, 960), Vector2(180, 320), Vector2(1920, 1080), Vector2(64, 64)}) {
        const UiRect close = AdOverlay::CloseRect(screen);
        EXPECT_GE(close.min.x, 0.0f);
        EXPECT_GE(close.min.y, 0.0f);
        EXPECT_LE(close.max.x, screen.x);
        EXPECT_LE(close.max.y, screen.y);
        // Forty units wide, or half the screen where that is less: a 180 wide screen still needs
        // 40, the 64 wide one only 32.
        EXPECT_GE(close.Size().x, std::min(40.0f, screen.x * 0.5f)) << screen.x << " x " << screen.y;
    }
}

TEST(AdOverlay, CountdownWordsRoundUpAndSayWhatTheViewerWaitsFor) {
    struct Case {
        bool rewarded;
        double secondsLeft;
        bool canClose;
        const char* expected;
    };
    // Seconds round up, so 14.2 reads 15 and an exact 2.0 stays 2. An ad that cannot be closed yet
    // never shows zero: with 0.0 left it still says 1.
    const Case cases[] = {
        {true, 14.2, true, "Reward in 15 s"}, {true, 0.0, true, "Reward earned"}, {false, 4.5, false, "Close in 5 s"},
        {false, 0.0, false, "Close in 1 s"},  {false, 2.0, true, "Ends in 2 s"},  {false, 0.0, true, "Ad finished"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AdOverlay::CountdownText(c.rewarded, c.secondsLeft, c.canClose), c.expected)
            << c.rewarded << " " << c.secondsLeft << " " << c.canClose;
}

TEST_F(RenderFixture, TheShownAdCoversTheGameAndTheBannerSitsAtTheBottom) {
    Network net;
    world->SetService<IAdMediation>(&net.ads);
    // The tangent of 36.87 degrees is 6/8, so from this position the camera looks straight at the
    // origin and the crate falls on the centre pixel.
    AddCamera({0, 6, -8}, {36.87f, 0, 0});
    AddVisual("Crate", VisualShape::Box, {0, 0, 0}, {2, 2, 2}, {0.9f, 0.1f, 0.1f, 1})->offset = {0, -1, 0};
    net.ads.CreateBanner(kBanner, BannerPosition::BottomCenter);
    net.ads.SetBannerBackgroundColor(kBanner, {0.0f, 0.0f, 1.0f, 1.0f});
    net.ads.ShowBanner(kBanner);
    world->Tick(1.0f / 60.0f);

    int w = 0, h = 0;
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(render->Renderer().ReadPixels(w, h, pixels));
    const auto strip = Pixel(pixels, 2, kHeight - 2);
    EXPECT_GT(strip[2], 200);
    EXPECT_LT(strip[0], 60) << "the banner's own background colour along the bottom edge";
    EXPECT_GT(Pixel(pixels, kWidth / 2, kHeight / 2)[0], 120) << "the crate shows while no ad is on";

    net.ads.ShowInterstitial(kUnit);
    // Two separate clocks: Advance moves the ad network, and the Tick after it draws a new frame
    // with the ad in it. Without that Tick, ReadPixels would still see the old frame.
    net.Advance(0.1);
    world->Tick(1.0f / 60.0f);
    ASSERT_TRUE(render->Renderer().ReadPixels(w, h, pixels));
    const auto middle = Pixel(pixels, kWidth / 2, kHeight / 2);
    EXPECT_FALSE(middle[0] > 150 && middle[1] < 60 && middle[2] < 60) << "the ad covers the red crate";
    const UiRect close = AdOverlay::CloseRect({kWidth, kHeight});
    // Three pixels in from the control's left edge, at mid height; the y is flipped because the
    // rectangle counts from the bottom.
    const auto button = Pixel(pixels, static_cast<int>(close.min.x + 3), kHeight - static_cast<int>(close.Center().y));
    EXPECT_GT(button[0], 60) << "the close control shows, greyed, in the top-right corner";
}

} // namespace
