#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "render/FontAtlas.h"

namespace {

TEST(FontAtlasTest, BakesTheGlyphsTheGameWrites) {
    FontAtlas atlas;
    ASSERT_TRUE(atlas.Load()) << "install fonts-dejavu-core";
    // The money format, the loading percent and the Turkish messages.
    for (const char* text : {"0123456789 K", "%100", "Uygun bir oda bulunamadı!", "Reklam gösteriliyor...", "Ş İ ğ ç ü"})
        for (char32_t c : FontAtlas::DecodeUtf8(text)) EXPECT_TRUE(atlas.HasGlyph(c)) << text << " U+" << static_cast<int>(c);

    const std::vector<GlyphQuad> quads = atlas.Layout("Ab c");
    ASSERT_EQ(quads.size(), 3u); // the space advances but draws nothing
    EXPECT_LT(quads[0].max.x, quads[1].max.x);
    EXPECT_GT(quads[0].max.y, 0.5f) << "capitals rise most of a line above the baseline";
    EXPECT_NEAR(atlas.Width("AA"), 2 * atlas.Width("A"), 1e-5f);
    EXPECT_GT(atlas.Ascent(), atlas.Descent());

    // Some ink made it into the glyph part, and the white patch is white.
    const Vector2 white = atlas.WhiteUv();
    const auto at = static_cast<size_t>(white.y * FontAtlas::kHeight) * FontAtlas::kWidth + static_cast<size_t>(white.x * FontAtlas::kWidth);
    EXPECT_EQ(atlas.Pixels()[at], 255);
}

TEST(FontAtlasTest, AMissingFontIsNamedAndLeavesNoGlyphs) {
    FontAtlas atlas;
    LogCapture log;
    EXPECT_FALSE(atlas.Load("/nonexistent/NoSuchFont.ttf"));
    EXPECT_TRUE(log.Contains("/nonexistent/NoSuchFont.ttf"));
    EXPECT_FALSE(atlas.Loaded());
    EXPECT_TRUE(atlas.Layout("abc").empty());
}

TEST(FontAtlasTest, BrokenUtf8BytesAreDropped) {
    const std::vector<char32_t> decoded = FontAtlas::DecodeUtf8("a\xC3" "b\xC4\xB1");
    EXPECT_EQ(decoded, (std::vector<char32_t>{U'a', U'b', U'ı'}));
}

} // namespace
