#include "render/Contrast.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/vec3.hpp>

namespace Contrast {
namespace {
float Linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

constexpr glm::vec4 kDarkPlate{0.10f, 0.13f, 0.16f, kPlateAlpha};
constexpr glm::vec4 kLightPlate{0.97f, 0.97f, 0.95f, kPlateAlpha};
constexpr glm::vec4 kWhite{1, 1, 1, 1};
constexpr glm::vec4 kBlack{0, 0, 0, 1};

// The lower ratio of `text` on the plate over the two extremes of what can lie behind it.
float Worst(const glm::vec4& text, const glm::vec4& plate) {
    return std::min(Ratio(text, Over(plate, kWhite)), Ratio(text, Over(plate, kBlack)));
}
} // namespace

float Luminance(const glm::vec4& srgb) {
    return 0.2126f * Linear(srgb.r) + 0.7152f * Linear(srgb.g) + 0.0722f * Linear(srgb.b);
}

float Ratio(const glm::vec4& a, const glm::vec4& b) {
    const float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

glm::vec4 Over(const glm::vec4& plate, const glm::vec4& behind) {
    return {glm::mix(glm::vec3(behind), glm::vec3(plate), plate.a), 1.0f};
}

Styled PlateFor(const glm::vec4& text) {
    // Mid-grey text reads better on dark: the plates meet at a luminance of about 0.2.
    const bool lightText = Luminance(text) >= 0.2f;
    Styled styled{text, lightText ? kDarkPlate : kLightPlate};
    const glm::vec4 target = lightText ? kWhite : kBlack;
    for (int step = 0; step < 10 && Worst(styled.text, styled.plate) < kMinContrast; ++step)
        styled.text = glm::vec4(glm::mix(glm::vec3(styled.text), glm::vec3(target), 0.25f), text.a);
    return styled;
}

} // namespace Contrast
