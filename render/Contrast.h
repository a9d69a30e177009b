#pragma once
#include <glm/vec4.hpp>

// Text that must read over anything: the contrast ratio of the web's accessibility rules
// between two colours, and the plate drawn behind a world label so that its text keeps at
// least kMinContrast whatever lies behind the plate.
namespace Contrast {

inline constexpr float kMinContrast = 4.5f; // the ratio body text needs
inline constexpr float kPlateAlpha = 0.88f; // the plate lets a hint of the floor through

// Relative luminance of a colour given in sRGB components 0..1.
[[nodiscard]] float Luminance(const glm::vec4& srgb);
// (lighter + 0.05) / (darker + 0.05), 1..21.
[[nodiscard]] float Ratio(const glm::vec4& a, const glm::vec4& b);

struct Styled {
    glm::vec4 text;  // the label's colour, or the nearest that reads on the plate
    glm::vec4 plate; // alpha kPlateAlpha
};
// A dark plate under light text and a light one under dark text; a text colour that would
// still read below kMinContrast on its plate over a white or a black floor is pushed
// towards white or black until it does.
[[nodiscard]] Styled PlateFor(const glm::vec4& text);
// The plate's colour once blended over `behind`.
[[nodiscard]] glm::vec4 Over(const glm::vec4& plate, const glm::vec4& behind);

} // namespace Contrast
