#include "render/FontAtlas.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "render/StbTrueType.h"

namespace {
// The glyphs take the top of the atlas; the last rows hold the white patch and the disc.
constexpr int kExtrasTop = 896;  // pixel row
constexpr int kWhiteSize = 8;    // pixels square, so linear filtering stays inside it
constexpr int kDiscSize = 128;   // pixels square, smooth enough for a shadow a metre wide
constexpr int kDiscLeft = 64;    // pixel column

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
        Debug::LogError("Font atlas: cannot read the font '" + fontPath + "' (install fonts-dejavu-core)");
        return false;
    }
    std::vector<unsigned char> font((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, font.data(), stbtt_GetFontOffsetForIndex(font.data(), 0))) {
        Debug::LogError("Font atlas: '" + fontPath + "' is not a TrueType font");
        return false;
    }
    _pixels.assign(static_cast<size_t>(kWidth) * kHeight, 0);
    stbtt_pack_context pack;
    // Packing stops above the extras' rows by telling stb the bitmap ends there.
    if (!stbtt_PackBegin(&pack, _pixels.data(), kWidth, kExtrasTop, kWidth, 1, nullptr)) {
        Debug::LogError("Font atlas: cannot start packing '" + fontPath + "'");
        return false;
    }
    _glyphs.clear();
    for (const Range& range : kRanges) {
        std::vector<stbtt_packedchar> packed(static_cast<size_t>(range.count));
        if (!stbtt_PackFontRange(&pack, font.data(), 0, kBakeSize, static_cast<int>(range.first), range.count, packed.data()))
            Debug::LogWarning("Font atlas: some glyphs from U+" + std::to_string(range.first) + " did not fit");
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
        for (int x = 0; x < kWhiteSize; ++x) _pixels[static_cast<size_t>(kExtrasTop + y) * kWidth + static_cast<size_t>(x)] = 255;
    const float radius = kDiscSize * 0.5f;
    for (int y = 0; y < kDiscSize; ++y)
        for (int x = 0; x < kDiscSize; ++x) {
            const float d = std::hypot(static_cast<float>(x) + 0.5f - radius, static_cast<float>(y) + 0.5f - radius) / radius;
            // Full inside 0.9, fading to nothing at the rim: a round image keeps a crisp edge,
            // and a shadow drawn with low alpha reads soft.
            const float coverage = std::clamp((1.0f - d) / 0.1f, 0.0f, 1.0f);
            _pixels[static_cast<size_t>(kExtrasTop + y) * kWidth + static_cast<size_t>(kDiscLeft + x)] =
                static_cast<uint8_t>(coverage * 255.0f);
        }
}

Vector2 FontAtlas::WhiteUv() const {
    return {kWhiteSize * 0.5f / kWidth, (kExtrasTop + kWhiteSize * 0.5f) / kHeight};
}
Vector2 FontAtlas::DiscUvMin() const { return {static_cast<float>(kDiscLeft) / kWidth, static_cast<float>(kExtrasTop) / kHeight}; }
Vector2 FontAtlas::DiscUvMax() const {
    return {static_cast<float>(kDiscLeft + kDiscSize) / kWidth, static_cast<float>(kExtrasTop + kDiscSize) / kHeight};
}

std::vector<GlyphQuad> FontAtlas::Layout(const std::string& utf8) const {
    std::vector<GlyphQuad> out;
    float pen = 0.0f; // pixels of the bake size
    for (char32_t code : DecodeUtf8(utf8)) {
        auto it = _glyphs.find(code);
        if (it == _glyphs.end()) continue;
        const Glyph& g = it->second;
        if (g.offsetMax.x > g.offsetMin.x)
            out.push_back({(Vector2(pen, 0) + g.offsetMin) / kBakeSize, (Vector2(pen, 0) + g.offsetMax) / kBakeSize, g.uvMin, g.uvMax});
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
