/*
 * Turns the ad mediation's current state into quads for the UI batch and decides whether a press
 * belongs to an ad or to the game. Build reads the banners and the shown ad afresh on each call,
 * and HandlePress asks the same mediation, so no ad state is kept here. Both take their geometry
 * from BannerRect and CloseRect with the same screen size, which keeps the drawn shapes and the
 * pressable areas together. Positions are pixels with y pointing up, and shapes and text alike end
 * up in AppendQuad.
 */
#include "render/AdOverlay.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/ads/IAdMediation.h"
#include "render/FontAtlas.h"
#include "render/QuadWriter.h"

namespace {
constexpr float kBannerShare = 0.07f;     // of the screen height: a phone's 50-point banner on a 700-point screen
constexpr float kBannerMinHeight = 36.0f; // pixels, so the strip stays readable in a small window
constexpr float kCloseShare = 0.075f;     // of the shorter screen side
constexpr float kCloseMinSide = 40.0f;    // pixels: a comfortable target for a finger or a mouse
constexpr float kBackdropAlpha = 0.94f;   // the game shows through a little, as it does behind a real ad

Vector3 At(const Vector2& p) { return {p.x, p.y, 0.0f}; }

// A steady colour per network name, so consecutive ads from different networks look different.
glm::vec4 NetworkColor(const std::string& network) {
    // std::hash need only repeat within one run of the program, so a network's colour may differ
    // between runs or builds.
    const size_t hash = std::hash<std::string>{}(network);
    // The hue runs from 0 up to but not including 6, one unit per sixth of the colour wheel. A
    // remainder of 90 gives hue 1.5 and x 0.5, so the colour before muting is (0.5, 1, 0).
    const float hue = static_cast<float>(hash % 360u) / 60.0f;
    const float x = 1.0f - std::abs(std::fmod(hue, 2.0f) - 1.0f);
    glm::vec3 rgb = hue < 1   ? glm::vec3(1, x, 0)
                    : hue < 2 ? glm::vec3(x, 1, 0)
                    : hue < 3 ? glm::vec3(0, 1, x)
                    : hue < 4 ? glm::vec3(0, x, 1)
                    : hue < 5 ? glm::vec3(x, 0, 1)
                              : glm::vec3(1, 0, x);
    // Each channel becomes 0.1575 + 0.55 times its value, so it stays between about 0.16 and 0.71.
    rgb = glm::mix(glm::vec3(0.35f), rgb, 0.55f); // muted, so white text reads on every hue
    return {rgb, 1.0f};
}
} // namespace

UiRect AdOverlay::BannerRect(bool atTop, const Vector2& screen) {
    // On a 700-pixel-high screen the strip is 49 pixels; below about 514 pixels the minimum of 36
    // takes over.
    const float height = std::max(kBannerMinHeight, screen.y * kBannerShare);
    return atTop ? UiRect{{0.0f, screen.y - height}, screen} : UiRect{{0.0f, 0.0f}, {screen.x, height}};
}

UiRect AdOverlay::CloseRect(const Vector2& screen) {
    // A 1080 by 1920 screen gives a side of 81 and a margin of 32.4 pixels.
    const float side = std::max(kCloseMinSide, std::min(screen.x, screen.y) * kCloseShare);
    const float margin = side * 0.4f;
    return {{screen.x - margin - side, screen.y - margin - side}, {screen.x - margin, screen.y - margin}};
}

std::string AdOverlay::CountdownText(bool rewarded, double secondsLeft, bool canClose) {
    // The tiny subtraction absorbs rounding noise: 3.0000000001 seconds reads as 3, not 4.
    // Negative time counts as zero.
    const long whole = static_cast<long>(std::ceil(std::max(0.0, secondsLeft) - 1e-9));
    if (rewarded) return whole > 0 ? "Reward in " + std::to_string(whole) + " s" : "Reward earned";
    // At least 1 is shown while closing is refused, so the text never says "Close in 0 s".
    if (!canClose) return "Close in " + std::to_string(std::max(1L, whole)) + " s";
    return whole > 0 ? "Ends in " + std::to_string(whole) + " s" : "Ad finished";
}

bool AdOverlay::HandlePress(IAdMediation& ads, const Vector2& point, const Vector2& screen) {
    // The full-screen ad is tested first because it covers the banners; while it is up, every
    // press is consumed, wherever it lands.
    if (ads.GetShownAd()) {
        if (CloseRect(screen).Contains(point))
            ads.CloseShownAd(); // refused quietly while it cannot close yet
        else
            ads.ClickShownAd();
        return true;
    }
    // A visible banner swallows the press even before it is filled, since its background is
    // already drawn.
    for (const BannerView& banner : ads.GetBanners())
        if (banner.visible && BannerRect(banner.position == BannerPosition::TopCenter, screen).Contains(point))
            return true;
    return false;
}

void AdOverlay::Build(const IAdMediation& ads, const Vector2& screen, std::vector<QuadVertex>& ui) const {
    for (const BannerView& banner : ads.GetBanners()) {
        if (!banner.visible) continue;
        const UiRect strip = BannerRect(banner.position == BannerPosition::TopCenter, screen);
        AddRect(ui, strip, {banner.background.r, banner.background.g, banner.background.b, banner.background.a});
        if (!banner.filled) continue; // a banner waiting for its ad shows its background only
        const float h = strip.Size().y;
        // A square tile, 0.7 of the strip height on each side.
        const UiRect tile{{strip.min.x + h * 0.15f, strip.min.y + h * 0.15f},
                          {strip.min.x + h * 0.85f, strip.max.y - h * 0.15f}};
        AddRect(ui, tile, {0.95f, 0.6f, 0.15f, 1.0f});
        AddText(ui, "Ad", tile.Center(), h * 0.4f, {1, 1, 1, 1});
        AddText(ui, "Pocket deals - tap to learn more", {strip.Center().x + h * 0.4f, strip.Center().y}, h * 0.36f,
                {0.2f, 0.22f, 0.26f, 1.0f});
    }

    // Appended after the banners, so the overlay lies over them when quads are drawn in order.
    const std::optional<ShownAd> shown = ads.GetShownAd();
    if (!shown) return;
    const bool rewarded = shown->format == AdFormat::Rewarded;
    AddRect(ui, {{0, 0}, screen}, {0.05f, 0.06f, 0.08f, kBackdropAlpha});
    const float unit = std::min(screen.x, screen.y);
    const UiRect card{{screen.x * 0.1f, screen.y * 0.3f}, {screen.x * 0.9f, screen.y * 0.7f}};
    AddRect(ui, card, NetworkColor(shown->network));
    const Vector2 c = card.Center();
    AddText(ui, rewarded ? "Rewarded ad" : "Advertisement", {c.x, card.max.y - unit * 0.08f}, unit * 0.055f,
            {1, 1, 1, 1});
    AddText(ui, shown->network.empty() ? "Simulated network" : shown->network, {c.x, c.y + unit * 0.03f}, unit * 0.075f,
            {1, 1, 1, 1});
    AddText(ui, "Tap to visit", {c.x, c.y - unit * 0.07f}, unit * 0.04f, {1, 1, 1, 0.8f});
    AddText(ui, CountdownText(rewarded, shown->secondsLeft, shown->canClose), {c.x, card.min.y - unit * 0.08f},
            unit * 0.05f, {1, 1, 1, 1});

    // The close control greys out while the network refuses it.
    const UiRect close = CloseRect(screen);
    const float dim = shown->canClose ? 1.0f : 0.35f;
    AddDisc(ui, close, {0.95f, 0.95f, 0.95f, 0.9f * dim});
    // Leaves the cross the middle 40 percent of the disc's box.
    const Vector2 inset = close.Size() * 0.3f;
    AddCross(ui, {close.min + inset, close.max - inset}, {0.1f, 0.1f, 0.12f, dim});
}

void AdOverlay::AddRect(std::vector<QuadVertex>& ui, const UiRect& r, const glm::vec4& color) const {
    // One uv point serves both corners, so the quad samples a single spot and comes out in one
    // flat colour.
    const Vector2 white = _atlas.WhiteUv();
    AppendQuad(ui, At(r.min), At({r.max.x, r.min.y}), At(r.max), At({r.min.x, r.max.y}), white, white, color);
}

void AdOverlay::AddDisc(std::vector<QuadVertex>& ui, const UiRect& r, const glm::vec4& color) const {
    AppendQuad(ui, At(r.min), At({r.max.x, r.min.y}), At(r.max), At({r.min.x, r.max.y}), _atlas.DiscUvMin(),
               _atlas.DiscUvMax(), color);
}

void AdOverlay::AddCross(std::vector<QuadVertex>& ui, const UiRect& r, const glm::vec4& color) const {
    const Vector2 white = _atlas.WhiteUv();
    const float half = r.Size().x * 0.09f; // stroke half-width
    const Vector2 strokes[2][2] = {{r.min, r.max}, {{r.min.x, r.max.y}, {r.max.x, r.min.y}}};
    for (const auto& s : strokes) {
        // Normalizing needs a rectangle with some size; CloseRect's minimum side guarantees that
        // for the close control.
        const Vector2 along = glm::normalize(s[1] - s[0]);
        const Vector2 side = Vector2(-along.y, along.x) * half;
        AppendQuad(ui, At(s[0] - side), At(s[1] - side), At(s[1] + side), At(s[0] + side), white, white, color);
    }
}

void AdOverlay::AddText(std::vector<QuadVertex>& ui, const std::string& text, const Vector2& centre, float height,
                        const glm::vec4& color) const {
    if (!_atlas.Loaded()) return;
    const float x = centre.x - _atlas.Width(text) * height * 0.5f;
    // Centres the span from descent to ascent on the given point. With ascent 0.8, descent 0.2 and
    // height 50, the baseline sits 15 pixels below the centre and the span reaches 25 pixels
    // either way.
    const float baseline = centre.y - (_atlas.Ascent() - _atlas.Descent()) * height * 0.5f;
    for (const GlyphQuad& g : _atlas.Layout(text)) {
        auto at = [&](float gx, float gy) { return Vector3(x + gx * height, baseline + gy * height, 0.0f); };
        // The corners start at max.y, the reverse of AddRect's order; using that order here would
        // flip each glyph vertically against its uv range.
        AppendQuad(ui, at(g.min.x, g.max.y), at(g.max.x, g.max.y), at(g.max.x, g.min.y), at(g.min.x, g.min.y), g.uvMin,
                   g.uvMax, color);
    }
}
