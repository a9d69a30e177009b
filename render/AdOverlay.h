#pragma once
#include <string>
#include <vector>

#include "engine/ui/UiRect.h"
#include "render/FrameList.h"

class FontAtlas;
class IAdMediation;

// The simulated ad network's pictures: banners as strips at the top or bottom edge, and
// the full-screen ad on show as an overlay over everything, with a countdown and a close
// control in the top-right corner. Also answers where a press lands, so the window can
// hand it to the network instead of the game. Reads the mediation; owns nothing.
class AdOverlay {
public:
    explicit AdOverlay(const FontAtlas& atlas) : _atlas(atlas) {}

    // Appends the banners and the shown ad to the UI batch (screen pixels, origin bottom-left).
    void Build(const IAdMediation& ads, const Vector2& screen, std::vector<QuadVertex>& ui) const;

    // A press at `point` (pixels, origin bottom-left): on the shown ad's close control it
    // closes the ad, elsewhere on the ad it is a click on the ad; on a visible banner it is
    // swallowed. True when the press belongs to the ads and must not reach the game.
    static bool HandlePress(IAdMediation& ads, const Vector2& point, const Vector2& screen);

    // Where the strip of a banner sits, and the close control of a full-screen ad, in pixels.
    [[nodiscard]] static UiRect BannerRect(bool atTop, const Vector2& screen);
    [[nodiscard]] static UiRect CloseRect(const Vector2& screen);

    // The words under the ad's title: what the player waits for, in whole seconds rounded up.
    [[nodiscard]] static std::string CountdownText(bool rewarded, double secondsLeft, bool canClose);

private:
    void AddText(std::vector<QuadVertex>& ui, const std::string& text, const Vector2& centre, float height,
                 const glm::vec4& color) const;
    void AddRect(std::vector<QuadVertex>& ui, const UiRect& rect, const glm::vec4& color) const;
    void AddDisc(std::vector<QuadVertex>& ui, const UiRect& rect, const glm::vec4& color) const;
    void AddCross(std::vector<QuadVertex>& ui, const UiRect& rect, const glm::vec4& color) const;

    const FontAtlas& _atlas;
};
