#include "render/FontAtlas.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "render/StbTrueType.h"

namespace {
// The glyphs take the top of the atlas; the last rows hold the white patch and the disc.
constexpr int kExtrasTop = 896; // pixel row
constexpr int kWhiteSize = 8;   // pixels square, so linear filtering stays inside it
constexpr int kShapeSize = 120; // pixels square, smooth enough for a shadow a metre wide
constexpr int kShapesLeft = 16; // pixel column of the first shape, clear of the white patch
constexpr int kShapeGap = 4;    // pixels between shapes, so linear filtering never mixes two
static_assert(kShapesLeft + kAtlasShapeCount * (kShapeSize + kShapeGap) <= FontAtlas::kWidth, "shapes fit a row");
static_assert(kExtrasTop + kShapeSize <= FontAtlas::kHeight, "shapes fit under the glyphs");
constexpr int kSamples = 4;     // per pixel side: the polygon shapes' edges are smoothed 4 x 4

int ShapeLeft(AtlasShape shape) { return kShapesLeft + static_cast<int>(shape) * (kShapeSize + kShapeGap); }

// Inside the five-pointed star that fills the unit square, first tip up (y down): the ten
// corners alternate between the tips and the inner corners, tested even-odd.
bool InStar(float x, float y) {
    constexpr float kOuter = 0.5f;
    constexpr float kInner = 0.24f; // room for the star level's number in the middle
    constexpr float kPi = 3.14159265f;
    constexpr float kCentreY = 0.54f; // a little low: the tips weigh upwards
    float px[10], py[10];
    for (int i = 0; i < 10; ++i) {
        const float angle = static_cast<float>(i) * kPi / 5.0f;
        const float r = i % 2 == 0 ? kOuter : kInner;
        px[i] = 0.5f + r * std::sin(angle);
        py[i] = kCentreY - r * std::cos(angle);
    }
    bool inside = false;
    for (int i = 0, j = 9; i < 10; j = i++)
        if ((py[i] > y) != (py[j] > y) && x < (px[j] - px[i]) * (y - py[i]) / (py[j] - py[i]) + px[i]) inside = !inside;
    return inside;
}

// A banknote: a rounded rectangle wider than high, with a paler oval emblem in the middle.
float BanknoteCoverage(float x, float y) {
    constexpr float kHalfW = 0.48f, kHalfH = 0.3f, kCorner = 0.08f;
    const float qx = std::max(std::abs(x - 0.5f) - (kHalfW - kCorner), 0.0f);
    const float qy = std::max(std::abs(y - 0.5f) - (kHalfH - kCorner), 0.0f);
    if (std::hypot(qx, qy) > kCorner) return 0.0f;
    const float ex = (x - 0.5f) / 0.14f, ey = (y - 0.5f) / 0.18f;
    return ex * ex + ey * ey <= 1.0f ? 0.55f : 1.0f; // the emblem lets the colour show paler
}

// The drawn icons are unions of a few simple pieces, measured by their distance from the
// point (unit square, y down): negative inside.
float Circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }
float Ring(float x, float y, float cx, float cy, float r, float thickness) {
    return std::abs(Circle(x, y, cx, cy, r)) - thickness * 0.5f;
}
float Segment(float x, float y, float ax, float ay, float bx, float by, float thickness) {
    const float dx = bx - ax, dy = by - ay;
    const float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(x - ax - t * dx, y - ay - t * dy) - thickness * 0.5f;
}
float RoundBox(float x, float y, float cx, float cy, float hw, float hh, float corner) {
    const float qx = std::abs(x - cx) - hw + corner, qy = std::abs(y - cy) - hh + corner;
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - corner;
}

// A pointing hand: the index finger up, three folded fingers and the thumb on the palm.
bool InHand(float x, float y) {
    float d = Segment(x, y, 0.42f, 0.1f, 0.42f, 0.5f, 0.13f);               // index finger
    d = std::min(d, RoundBox(x, y, 0.55f, 0.68f, 0.2f, 0.2f, 0.09f));      // palm and folded fingers
    d = std::min(d, Segment(x, y, 0.36f, 0.62f, 0.22f, 0.5f, 0.11f));      // thumb
    d = std::min(d, RoundBox(x, y, 0.57f, 0.92f, 0.15f, 0.07f, 0.02f));    // cuff
    const float crease = std::min(Segment(x, y, 0.5f, 0.56f, 0.72f, 0.56f, 0.02f),
                                  Segment(x, y, 0.5f, 0.68f, 0.72f, 0.68f, 0.02f));
    return d < 0.0f && crease > 0.0f;
}

// A bicycle from the side: two wheels, the frame's triangle, the saddle and the bar.
bool InBicycle(float x, float y) {
    float d = std::min(Ring(x, y, 0.24f, 0.64f, 0.17f, 0.05f), Ring(x, y, 0.76f, 0.64f, 0.17f, 0.05f));
    d = std::min(d, Segment(x, y, 0.24f, 0.64f, 0.45f, 0.42f, 0.05f));
    d = std::min(d, Segment(x, y, 0.45f, 0.42f, 0.7f, 0.42f, 0.05f));
    d = std::min(d, Segment(x, y, 0.7f, 0.42f, 0.76f, 0.64f, 0.05f));
    d = std::min(d, Segment(x, y, 0.24f, 0.64f, 0.5f, 0.64f, 0.05f));
    d = std::min(d, Segment(x, y, 0.5f, 0.64f, 0.45f, 0.42f, 0.05f));
    d = std::min(d, Segment(x, y, 0.45f, 0.42f, 0.42f, 0.32f, 0.05f));
    d = std::min(d, Segment(x, y, 0.34f, 0.3f, 0.5f, 0.3f, 0.07f));    // saddle
    d = std::min(d, Segment(x, y, 0.7f, 0.42f, 0.66f, 0.27f, 0.05f));
    d = std::min(d, Segment(x, y, 0.6f, 0.25f, 0.74f, 0.25f, 0.06f));  // handlebar
    return d < 0.0f;
}

// A money box: a chest with a lid, a coin slot and a lock, a coin dropping in.
bool InMoneyBox(float x, float y) {
    const float body = RoundBox(x, y, 0.5f, 0.66f, 0.38f, 0.22f, 0.05f);
    const float lid = RoundBox(x, y, 0.5f, 0.38f, 0.4f, 0.07f, 0.03f);
    const float slot = RoundBox(x, y, 0.5f, 0.38f, 0.12f, 0.02f, 0.01f);
    const float lock = RoundBox(x, y, 0.5f, 0.56f, 0.06f, 0.07f, 0.02f);
    const float coin = Circle(x, y, 0.5f, 0.16f, 0.1f);
    return (body < 0.0f && lock > 0.0f) || (lid < 0.0f && slot > 0.0f) || coin < 0.0f;
}

// A room seen from the side: a bed with its pillow and a chair; the deluxe one adds a
// potted plant and a rug.
bool InRoom(float x, float y, bool deluxe) {
    float d = RoundBox(x, y, 0.42f, 0.62f, 0.3f, 0.06f, 0.02f);             // mattress
    d = std::min(d, RoundBox(x, y, 0.2f, 0.53f, 0.08f, 0.04f, 0.03f));      // pillow
    d = std::min(d, Segment(x, y, 0.13f, 0.45f, 0.13f, 0.82f, 0.05f));      // headboard
    d = std::min(d, Segment(x, y, 0.7f, 0.62f, 0.7f, 0.82f, 0.04f));        // foot
    d = std::min(d, Segment(x, y, 0.8f, 0.66f, 0.92f, 0.66f, 0.04f));       // chair seat
    d = std::min(d, Segment(x, y, 0.92f, 0.5f, 0.92f, 0.82f, 0.04f));       // chair back and leg
    d = std::min(d, Segment(x, y, 0.8f, 0.66f, 0.8f, 0.82f, 0.04f));
    if (deluxe) {
        d = std::min(d, RoundBox(x, y, 0.5f, 0.9f, 0.42f, 0.025f, 0.01f));  // rug
        d = std::min(d, Circle(x, y, 0.82f, 0.22f, 0.12f));                  // plant
        d = std::min(d, RoundBox(x, y, 0.82f, 0.38f, 0.06f, 0.06f, 0.01f)); // pot
    }
    return d < 0.0f;
}

// Latin letters with the accents of the game's Turkish messages, digits and signs.
struct Range {
    char32_t first;
    int count;
};
constexpr Range kRanges[] = {{32, 95}, {160, 96}, {286, 2}, {304, 2}, {350, 2}, {8364, 1}};
} // namespace

std::vector<char32_t> FontAtlas::DecodeUtf8(const std::string& utf8) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        int length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + static_cast<size_t>(length) > utf8.size()) {
            ++i;
            continue;
        }
        char32_t code = length == 1 ? c : c & (0xFF >> (length + 1));
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80) valid = false;
            code = (code << 6) | (next & 0x3F);
        }
        if (valid) out.push_back(code);
        i += valid ? static_cast<size_t>(length) : 1;
    }
    return out;
}

bool FontAtlas::Load(const std::string& fontPath) {
    std::ifstream file(fontPath, std::ios::binary);
    if (!file) {
        Debug::LogError("Font atlas: cannot read the font '{}' (install fonts-dejavu-core)", fontPath);
        return false;
    }
    std::vector<unsigned char> font((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, font.data(), stbtt_GetFontOffsetForIndex(font.data(), 0))) {
        Debug::LogError("Font atlas: '{}' is not a TrueType font", fontPath);
        return false;
    }
    _pixels.assign(static_cast<size_t>(kWidth) * kHeight, 0);
    stbtt_pack_context pack;
    // Packing stops above the extras' rows by telling stb the bitmap ends there.
    if (!stbtt_PackBegin(&pack, _pixels.data(), kWidth, kExtrasTop, kWidth, 1, nullptr)) {
        Debug::LogError("Font atlas: cannot start packing '{}'", fontPath);
        return false;
    }
    _glyphs.clear();
    for (const Range& range : kRanges) {
        std::vector<stbtt_packedchar> packed(static_cast<size_t>(range.count));
        if (!stbtt_PackFontRange(&pack, font.data(), 0, kBakeSize, static_cast<int>(range.first), range.count,
                                 packed.data()))
            Debug::LogWarning("Font atlas: some glyphs from U+{} did not fit", static_cast<unsigned>(range.first));
        for (int i = 0; i < range.count; ++i) {
            const stbtt_packedchar& p = packed[static_cast<size_t>(i)];
            if (p.x1 <= p.x0 && p.xadvance == 0.0f) continue;
            Glyph g;
            g.offsetMin = {p.xoff, -p.yoff2};
            g.offsetMax = {p.xoff2, -p.yoff};
            g.uvMin = {static_cast<float>(p.x0) / kWidth, static_cast<float>(p.y0) / kHeight};
            g.uvMax = {static_cast<float>(p.x1) / kWidth, static_cast<float>(p.y1) / kHeight};
            g.advance = p.xadvance;
            _glyphs[range.first + static_cast<char32_t>(i)] = g;
        }
    }
    stbtt_PackEnd(&pack);

    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    const float scale = stbtt_ScaleForPixelHeight(&info, kBakeSize);
    _ascent = static_cast<float>(ascent) * scale / kBakeSize;
    _descent = static_cast<float>(-descent) * scale / kBakeSize;
    BakeExtras();
    return true;
}

void FontAtlas::BakeExtras() {
    for (int y = 0; y < kWhiteSize; ++y)
        for (int x = 0; x < kWhiteSize; ++x)
            _pixels[static_cast<size_t>(kExtrasTop + y) * kWidth + static_cast<size_t>(x)] = 255;
    auto put = [&](AtlasShape shape, int x, int y, float coverage) {
        _pixels[static_cast<size_t>(kExtrasTop + y) * kWidth + static_cast<size_t>(ShapeLeft(shape) + x)] =
            static_cast<uint8_t>(std::clamp(coverage, 0.0f, 1.0f) * 255.0f);
    };
    const float radius = kShapeSize * 0.5f;
    for (int y = 0; y < kShapeSize; ++y)
        for (int x = 0; x < kShapeSize; ++x) {
            const float d =
                std::hypot(static_cast<float>(x) + 0.5f - radius, static_cast<float>(y) + 0.5f - radius) / radius;
            // Full inside 0.9, fading to nothing at the rim: a round image keeps a crisp edge,
            // and a shadow drawn with low alpha reads soft.
            put(AtlasShape::Disc, x, y, (1.0f - d) / 0.1f);
            float star = 0.0f, note = 0.0f, hand = 0.0f, bike = 0.0f, box = 0.0f, plain = 0.0f, deluxe = 0.0f;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Row 0 of the square is the bottom of a UI image (its rect maps min to min),
                    // while the shapes are written with y down from the top.
                    const float u = (static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples) / kShapeSize;
                    const float v = 1.0f - (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSamples) / kShapeSize;
                    star += InStar(u, v) ? 1.0f : 0.0f;
                    note += BanknoteCoverage(u, v);
                    hand += InHand(u, v) ? 1.0f : 0.0f;
                    bike += InBicycle(u, v) ? 1.0f : 0.0f;
                    box += InMoneyBox(u, v) ? 1.0f : 0.0f;
                    plain += InRoom(u, v, false) ? 1.0f : 0.0f;
                    deluxe += InRoom(u, v, true) ? 1.0f : 0.0f;
                }
            constexpr float kAll = kSamples * kSamples;
            put(AtlasShape::Hand, x, y, hand / kAll);
            put(AtlasShape::Bicycle, x, y, bike / kAll);
            put(AtlasShape::MoneyBox, x, y, box / kAll);
            put(AtlasShape::RoomPlain, x, y, plain / kAll);
            put(AtlasShape::RoomDeluxe, x, y, deluxe / kAll);
            put(AtlasShape::Star, x, y, star / (kSamples * kSamples));
            put(AtlasShape::Banknote, x, y, note / (kSamples * kSamples));
        }
}

Vector2 FontAtlas::WhiteUv() const { return {kWhiteSize * 0.5f / kWidth, (kExtrasTop + kWhiteSize * 0.5f) / kHeight}; }
Vector2 FontAtlas::ShapeUvMin(AtlasShape shape) const {
    return {static_cast<float>(ShapeLeft(shape)) / kWidth, static_cast<float>(kExtrasTop) / kHeight};
}
Vector2 FontAtlas::ShapeUvMax(AtlasShape shape) const {
    return {static_cast<float>(ShapeLeft(shape) + kShapeSize) / kWidth,
            static_cast<float>(kExtrasTop + kShapeSize) / kHeight};
}

std::optional<AtlasShape> FontAtlas::ShapeOfSprite(const std::string& sprite) {
    if (sprite == "Circle") return AtlasShape::Disc;
    if (sprite == "Star") return AtlasShape::Star;
    if (sprite == "Banknote") return AtlasShape::Banknote;
    if (sprite == "Hand") return AtlasShape::Hand;
    if (sprite == "Bicycle") return AtlasShape::Bicycle;
    if (sprite == "MoneyBox") return AtlasShape::MoneyBox;
    if (sprite == "RoomPlain") return AtlasShape::RoomPlain;
    if (sprite == "RoomDeluxe") return AtlasShape::RoomDeluxe;
    return std::nullopt;
}

std::vector<GlyphQuad> FontAtlas::Layout(const std::string& utf8) const {
    std::vector<GlyphQuad> out;
    float pen = 0.0f; // pixels of the bake size
    for (char32_t code : DecodeUtf8(utf8)) {
        auto it = _glyphs.find(code);
        if (it == _glyphs.end()) continue;
        const Glyph& g = it->second;
        if (g.offsetMax.x > g.offsetMin.x)
            out.push_back({(Vector2(pen, 0) + g.offsetMin) / kBakeSize, (Vector2(pen, 0) + g.offsetMax) / kBakeSize,
                           g.uvMin, g.uvMax});
        pen += g.advance;
    }
    return out;
}

float FontAtlas::Width(const std::string& utf8) const {
    float pen = 0.0f;
    for (char32_t code : DecodeUtf8(utf8))
        if (auto it = _glyphs.find(code); it != _glyphs.end()) pen += it->second.advance;
    return pen / kBakeSize;
}
