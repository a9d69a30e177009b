/*
 * Checks the one bitmap that holds the font's glyphs, a white patch and the shapes UI images use.
 * Text goes from UTF-8 to code points, then to quads laid out along a baseline; shapes are found
 * by sprite name and sampled through their UV corners. Pixels() holds one coverage byte per texel,
 * row after row, so the tests can read the bitmap without a GL context.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "render/FontAtlas.h"

namespace {

// Glyphs are looked up by code point, so each text is decoded first: a letter such as ğ is two
// bytes in UTF-8 but one glyph.
TEST(FontAtlasTest, BakesTheGlyphsTheGameWrites) {
    FontAtlas atlas;
    ASSERT_TRUE(atlas.Load()) << "install fonts-dejavu-core";
    // The money format, the loading percent and the Turkish messages.
    for (const char* text :
         {"0123456789 K", "%100", "Uygun bir oda bulunamadı!", "Reklam gösteriliyor...", "Ş İ ğ ç ü"})
        for (char32_t c : FontAtlas::DecodeUtf8(text))
            EXPECT_TRUE(atlas.HasGlyph(c)) << text << " U+" << static_cast<int>(c);

    const std::vector<GlyphQuad> quads = atlas.Layout("Ab c");
    ASSERT_EQ(quads.size(), 3u); // the space advances but draws nothing
    EXPECT_LT(quads[0].max.x, quads[1].max.x);
    EXPECT_GT(quads[0].max.y, 0.5f) << "capitals rise most of a line above the baseline";
    // Widths simply add up, with no kerning between the two letters.
    EXPECT_NEAR(atlas.Width("AA"), 2 * atlas.Width("A"), 1e-5f);
    EXPECT_GT(atlas.Ascent(), atlas.Descent());

    // Some ink made it into the glyph part, and the white patch is white.
    const Vector2 white = atlas.WhiteUv();
    // Turns the UV into a byte index: the row times the atlas width, plus the column.
    const auto at = static_cast<size_t>(white.y * FontAtlas::kHeight) * FontAtlas::kWidth +
                    static_cast<size_t>(white.x * FontAtlas::kWidth);
    EXPECT_EQ(atlas.Pixels()[at], 255);
}

TEST(FontAtlasTest, AMissingFontIsNamedAndLeavesNoGlyphs) {
    FontAtlas atlas;
    // Has to exist before Load, so that it catches the message naming the path.
    LogCapture log;
    EXPECT_FALSE(atlas.Load("/nonexistent/NoSuchFont.ttf"));
    EXPECT_TRUE(log.Contains("/nonexistent/NoSuchFont.ttf"));
    EXPECT_FALSE(atlas.Loaded());
    // Layout may still be called after a failed load and gives no quads.
    EXPECT_TRUE(atlas.Layout("abc").empty());
}

TEST(FontAtlasTest, BrokenUtf8BytesAreDropped) {
    // C3 opens a two-byte sequence, but b is no continuation byte, so C3 alone is dropped and b is
    // kept. C4 B1 is whole and gives U+0131, the dotless ı. The literal is split because a hex
    // escape takes every hex digit that follows, and b is one.
    const std::vector<char32_t> decoded = FontAtlas::DecodeUtf8("a\xC3"
                                                                "b\xC4\xB1");
    EXPECT_EQ(decoded, (std::vector<char32_t>{U'a', U'b', U'ı'}));
}

} // namespace

// The shapes UI images name by sprite, read back from the bitmap the way the screen shows
// them: (u, v) from the image's bottom-left, 0..1 across the shape's square.
TEST(FontAtlasTest, SpritesNameShapesThatLookLikeThem) {
    FontAtlas atlas;
    ASSERT_TRUE(atlas.Load());
    // Reads how much of a texel the shape covers, from 0 to 1, at a point given in the shape's own
    // square.
    auto coverage = [&](AtlasShape shape, float u, float v) {
        const Vector2 min = atlas.ShapeUvMin(shape), max = atlas.ShapeUvMax(shape);
        // Mixing between the two corners puts v = 0 at the shape's bottom whichever way the
        // bitmap's rows run.
        const Vector2 uv = glm::mix(min, max, Vector2(u, v));
        const int x = static_cast<int>(uv.x * FontAtlas::kWidth), y = static_cast<int>(uv.y * FontAtlas::kHeight);
        return static_cast<float>(atlas.Pixels()[static_cast<size_t>(y) * FontAtlas::kWidth + static_cast<size_t>(x)]) /
               255.0f;
    };
    struct Case {
        const char* what;
        AtlasShape shape;
        float u, v;
        float low, high; // coverage expected in [low, high]
    };
    // Equal bounds demand full or no coverage, while the emblem's 0.4 to 0.7 asks for a half-tone
    // that stands out from the solid note. The disc corner at 0.02 lies about 0.68 from the
    // centre, outside a radius of 0.5. Both rooms are sampled at the same point, 0.82 and 0.78,
    // where only the deluxe one has its plant.
    const Case cases[] = {
        {"disc centre", AtlasShape::Disc, 0.5f, 0.5f, 1.0f, 1.0f},
        {"disc corner", AtlasShape::Disc, 0.02f, 0.02f, 0.0f, 0.0f},
        {"star centre", AtlasShape::Star, 0.5f, 0.5f, 1.0f, 1.0f},
        {"star top tip", AtlasShape::Star, 0.5f, 0.93f, 1.0f, 1.0f},
        {"star between its bottom tips", AtlasShape::Star, 0.5f, 0.1f, 0.0f, 0.0f},
        {"star top corner", AtlasShape::Star, 0.1f, 0.9f, 0.0f, 0.0f},
        {"banknote body", AtlasShape::Banknote, 0.2f, 0.5f, 1.0f, 1.0f},
        {"banknote emblem", AtlasShape::Banknote, 0.5f, 0.5f, 0.4f, 0.7f},
        {"banknote above its edge", AtlasShape::Banknote, 0.5f, 0.9f, 0.0f, 0.0f},
        {"hand's raised finger", AtlasShape::Hand, 0.42f, 0.85f, 1.0f, 1.0f},
        {"hand beside its finger", AtlasShape::Hand, 0.7f, 0.85f, 0.0f, 0.0f},
        {"bicycle wheel's rim", AtlasShape::Bicycle, 0.24f, 0.19f, 0.9f, 1.0f},
        {"bicycle wheel between rim and hub", AtlasShape::Bicycle, 0.16f, 0.36f, 0.0f, 0.0f},
        {"money box body", AtlasShape::MoneyBox, 0.25f, 0.34f, 1.0f, 1.0f},
        {"money box lock's hole", AtlasShape::MoneyBox, 0.5f, 0.44f, 0.0f, 0.0f},
        {"plain room's mattress", AtlasShape::RoomPlain, 0.42f, 0.38f, 1.0f, 1.0f},
        {"plain room has no plant", AtlasShape::RoomPlain, 0.82f, 0.78f, 0.0f, 0.0f},
        {"deluxe room's plant", AtlasShape::RoomDeluxe, 0.82f, 0.78f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        const float got = coverage(c.shape, c.u, c.v);
        EXPECT_GE(got, c.low) << c.what;
        EXPECT_LE(got, c.high) << c.what;
    }
    EXPECT_EQ(FontAtlas::ShapeOfSprite("Circle"), AtlasShape::Disc);
    EXPECT_EQ(FontAtlas::ShapeOfSprite("Star"), AtlasShape::Star);
    EXPECT_EQ(FontAtlas::ShapeOfSprite("Banknote"), AtlasShape::Banknote);
    // The pictures the special-item, room-upgrade and hand images name in the scene.
    EXPECT_EQ(FontAtlas::ShapeOfSprite("Hand"), AtlasShape::Hand);
    EXPECT_EQ(FontAtlas::ShapeOfSprite("Bicycle"), AtlasShape::Bicycle);
    EXPECT_EQ(FontAtlas::ShapeOfSprite("MoneyBox"), AtlasShape::MoneyBox);
    EXPECT_EQ(FontAtlas::ShapeOfSprite("RoomPlain"), AtlasShape::RoomPlain);
    EXPECT_EQ(FontAtlas::ShapeOfSprite("RoomDeluxe"), AtlasShape::RoomDeluxe);
    EXPECT_FALSE(FontAtlas::ShapeOfSprite("").has_value()) << "no sprite: a plain rectangle";
    // Names match by exact case, so this one finds no shape although "Circle" does.
    EXPECT_FALSE(FontAtlas::ShapeOfSprite("circle").has_value());
}
