#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

// One glyph laid out on a line: a rectangle and where it sits in the atlas.
struct GlyphQuad {
    Vector2 min{0.0f}; // in units of the requested line height, baseline at y = 0, y up
    Vector2 max{0.0f};
    Vector2 uvMin{0.0f}; // atlas texture coordinates, v down the bitmap (row 0 is v = 0)
    Vector2 uvMax{0.0f};
};

// The shapes baked beside the glyphs, each in a square of its own: UI images name one by
// their sprite ("Circle", "Star", "Banknote", "Hand", "Bicycle", "MoneyBox", "RoomPlain",
// "RoomDeluxe"); the disc also makes the ground shadows.
enum class AtlasShape { Disc, Star, Banknote, Hand, Bicycle, MoneyBox, RoomPlain, RoomDeluxe };
inline constexpr int kAtlasShapeCount = 8;

// The single-channel texture every text, plain rectangle and ground shadow is drawn from:
// the glyphs of one TrueType font baked with stb_truetype, a white patch (plain rectangles
// sample it) and the shapes above. Owns its bitmap; the back-end uploads it once.
class FontAtlas {
public:
    static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr int kWidth = 1024;    // pixels
    static constexpr int kHeight = 1024;   // pixels
    static constexpr float kBakeSize = 56; // pixels per line: sharp at phone-sized captions, fits the atlas

    // Reads and bakes the font; false (after a log line naming the file) when it cannot.
    bool Load(const std::string& fontPath = kDefaultFont);
    [[nodiscard]] bool Loaded() const { return !_glyphs.empty(); }

    [[nodiscard]] const std::vector<uint8_t>& Pixels() const { return _pixels; } // kWidth x kHeight, row 0 first
    [[nodiscard]] bool HasGlyph(char32_t codepoint) const { return _glyphs.count(codepoint) != 0; }
    [[nodiscard]] size_t GlyphCount() const { return _glyphs.size(); }

    // Lays out one line of UTF-8 text starting at x = 0; characters missing from the atlas
    // are skipped. Sizes are in line heights, so callers scale by the height they want.
    [[nodiscard]] std::vector<GlyphQuad> Layout(const std::string& utf8) const;
    [[nodiscard]] float Width(const std::string& utf8) const; // line heights
    [[nodiscard]] float Ascent() const { return _ascent; }    // line heights above the baseline
    [[nodiscard]] float Descent() const { return _descent; }  // line heights below the baseline, >= 0

    // Texture coordinates of the centre of the white patch, and of a shape's square.
    [[nodiscard]] Vector2 WhiteUv() const;
    [[nodiscard]] Vector2 ShapeUvMin(AtlasShape shape) const;
    [[nodiscard]] Vector2 ShapeUvMax(AtlasShape shape) const;
    [[nodiscard]] Vector2 DiscUvMin() const { return ShapeUvMin(AtlasShape::Disc); }
    [[nodiscard]] Vector2 DiscUvMax() const { return ShapeUvMax(AtlasShape::Disc); }
    // The shape a UI sprite name stands for; none for a plain rectangle.
    [[nodiscard]] static std::optional<AtlasShape> ShapeOfSprite(const std::string& sprite);

    [[nodiscard]] static std::vector<char32_t> DecodeUtf8(const std::string& utf8); // bad bytes are dropped

private:
    struct Glyph {
        Vector2 offsetMin, offsetMax; // pixels from the pen, y up
        Vector2 uvMin, uvMax;
        float advance = 0.0f; // pixels
    };
    void BakeExtras();

    std::vector<uint8_t> _pixels;
    std::map<char32_t, Glyph> _glyphs;
    float _ascent = 0.8f;
    float _descent = 0.2f;
};
