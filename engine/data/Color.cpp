/*
 * Reads colours from JSON or text and scales them. FieldReader takes either a hex string, handed
 * to ParseColor, or an array of 0..1 numbers. Bad input ends in FieldDetail::Fail, and a colour is
 * assigned only once all its channels have passed.
 */
#include "engine/data/Color.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {
// Two hex digits from `at`, either case, as 0..1: "80" gives 8 * 16 + 0 = 128, then 128 / 255,
// about 0.502. The caller has checked the length.
float HexByte(const std::string& text, size_t at) {
    auto digit = [&](size_t i) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        FieldDetail::Fail("\"" + text + "\" is not a colour: '" + text[i] + "' is not a hex digit");
    };
    constexpr float kByteMax = 255.0f;
    return static_cast<float>(digit(at) * 16 + digit(at + 1)) / kByteMax;
}
} // namespace

Color Color::Scaled(float factor) const {
    auto channel = [&](float c) { return std::clamp(c * factor, 0.0f, 1.0f); };
    return {channel(r), channel(g), channel(b), a};
}

Color ParseColor(const std::string& text) {
    if (text.empty() || text[0] != '#' || (text.size() != 7 && text.size() != 9))
        FieldDetail::Fail("\"" + text + "\" is not a colour: write \"#RRGGBB\" or \"#RRGGBBAA\"");
    return {HexByte(text, 1), HexByte(text, 3), HexByte(text, 5), text.size() == 9 ? HexByte(text, 7) : 1.0f};
}

void FieldReader<Color>::Read(const nlohmann::json& j, LoadContext&, Color& out) {
    if (j.is_string()) {
        out = ParseColor(j.get<std::string>());
        return;
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4))
        FieldDetail::Fail("expected a colour [r, g, b(, a)] or \"#RRGGBB\", found " + j.dump());
    // Alpha starts at 1, so a three-number array is opaque. Out-of-range channels are refused
    // here, whereas Scaled clamps them.
    float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (size_t i = 0; i < j.size(); ++i) {
        channels[i] = FieldDetail::Number(j[i]);
        if (channels[i] < 0.0f || channels[i] > 1.0f)
            FieldDetail::Fail("colour channel " + std::to_string(i) + " is " + j[i].dump() + "; channels run 0..1");
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
}
