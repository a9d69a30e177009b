/*
 * Walks each enabled root canvas depth first and appends triangles to the frame's screen or world
 * list. Build orders the canvases, AddSubtree carries the fade down the hierarchy, and AddImage
 * and AddText turn one component into vertices. Shapes are worked out in the rectangle's local
 * space, y up, and go through the object's matrix only when a vertex is written. What is appended
 * later lies over what came before, so the order of the walk matters. Build is const but refills a
 * list kept in the batcher, so one batcher must not build two frames at once.
 */
#include "render/UiBatcher.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "render/FontAtlas.h"
#include "render/QuadWriter.h"

namespace {
constexpr int kRadialSteps = 48; // segments of a full radial fill; smooth at the star meter's size

// The fade scales only the alpha; the colour channels are not premultiplied.
glm::vec4 Tint(const Color& c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

// Atlas coordinates for a point of the rectangle: the disc is stretched over a round
// sprite's rectangle, a plain one samples the white patch everywhere.
struct UvMap {
    bool shaped = false; // a sprite's shape from the atlas; else the white patch
    UiRect rect;
    Vector2 uvMin{0.0f}, uvMax{0.0f}, white{0.0f};
    [[nodiscard]] Vector2 At(const Vector2& p) const {
        if (!shaped) return white;
        // The floor keeps a rectangle of zero width or height from dividing by zero.
        const Vector2 size = glm::max(rect.Size(), Vector2(1e-6f));
        // Measured against the whole rectangle, not the part drawn: in one 100 wide, x = 25
        // samples a quarter of the way across the sprite, so a partial fill cuts the shape instead
        // of squeezing it.
        return glm::mix(uvMin, uvMax, (p - rect.min) / size);
    }
};

QuadVertex Corner(const Matrix4& toTarget, const Vector2& p, const UvMap& uv, const glm::vec4& color) {
    return {Vector3(toTarget * glm::vec4(p, 0.0f, 1.0f)), uv.At(p), color};
}

void Triangle(std::vector<QuadVertex>& out, const Matrix4& m, const Vector2& a, const Vector2& b, const Vector2& c,
              const UvMap& uv, const glm::vec4& color) {
    out.push_back(Corner(m, a, uv, color));
    out.push_back(Corner(m, b, uv, color));
    out.push_back(Corner(m, c, uv, color));
}

void Rect(std::vector<QuadVertex>& out, const Matrix4& m, const UiRect& r, const UvMap& uv, const glm::vec4& color) {
    const Vector2 a = r.min, b{r.max.x, r.min.y}, c = r.max, d{r.min.x, r.max.y};
    // Both triangles share the diagonal from a to c and run counter-clockwise with y up.
    Triangle(out, m, a, b, c, uv, color);
    Triangle(out, m, a, c, d, uv, color);
}

// Where a ray from the centre at `angle` (radians) leaves the rectangle.
Vector2 OnEdge(const UiRect& r, float angle) {
    const Vector2 half = r.Size() * 0.5f;
    const Vector2 dir(std::cos(angle), std::sin(angle));
    // Distance along the ray to the left or right side. A ray almost parallel to it gets a huge
    // distance, so the other side wins the minimum. With halves 50 by 20 at 45 degrees, the
    // distances are about 70.7 and 28.3, and the ray leaves through the top at (20, 20).
    const float tx = std::abs(dir.x) > 1e-6f ? half.x / std::abs(dir.x) : 1e30f;
    const float ty = std::abs(dir.y) > 1e-6f ? half.y / std::abs(dir.y) : 1e30f;
    return r.Center() + dir * std::min(tx, ty);
}
} // namespace

void UiBatcher::Build(const Scene& scene, FrameList& frame) const {
    // Lowest sortingOrder first, creation order among equals: an insertion sort into the
    // kept list, stable without the buffer std::stable_sort asks for every frame.
    std::vector<Canvas*>& roots = _roots;
    // Clearing keeps the capacity, so a steady number of canvases needs no new memory.
    roots.clear();
    for (Canvas* canvas : scene.ObjectsOfType<Canvas>()) {
        // A canvas nested in another is reached through its root's children; taking it here too
        // would draw it twice.
        if (!canvas->Enabled() || !canvas->IsRootCanvas()) continue;
        // The strict comparison stops at an equal order: 2, 0, 2 becomes 0, the first 2, the
        // second 2.
        auto at = roots.end();
        while (at != roots.begin() && (*(at - 1))->sortingOrder > canvas->sortingOrder) --at;
        roots.insert(at, canvas);
    }
    for (Canvas* canvas : roots)
        AddSubtree(canvas->GetGameObject(), 1.0f, canvas->IsScreenSpace() ? frame.ui : frame.world, frame.uiElements);
}

void UiBatcher::AddSubtree(GameObject& object, float alpha, std::vector<QuadVertex>& out, int& elements) const {
    if (!object.ActiveInHierarchy()) return;
    if (const CanvasGroup* group = object.GetComponent<CanvasGroup>(); group && group->Enabled()) alpha *= group->alpha;
    // Nothing below can become visible again, since factors only multiply; the skipped elements
    // are not counted either.
    if (alpha <= 0.0f) return;
    // The image goes before the text of the same object, and both before the children, so words
    // lie on their own background.
    if (const Image* image = object.GetComponent<Image>(); image && image->Enabled()) {
        AddImage(*image, alpha, out);
        ++elements;
    }
    if (const Text* text = object.GetComponent<Text>();
        text && text->Enabled() && _atlas.Loaded() && !text->text.empty()) {
        AddText(*text, alpha, out);
        ++elements;
    }
    for (Transform* child : object.GetTransform().Children()) AddSubtree(child->GetGameObject(), alpha, out, elements);
}

void UiBatcher::AddImage(const Image& image, float alpha, std::vector<QuadVertex>& out) const {
    const RectTransform* rt = image.GetComponent<RectTransform>();
    if (!rt) return;
    const UiRect rect = rt->LocalRect();
    const Matrix4 m = image.GetTransform().LocalToWorldMatrix();
    const glm::vec4 color = Tint(image.color, alpha);
    const std::optional<AtlasShape> shape = FontAtlas::ShapeOfSprite(image.sprite);
    const UvMap uv{shape.has_value(), rect, shape ? _atlas.ShapeUvMin(*shape) : Vector2(0.0f),
                   shape ? _atlas.ShapeUvMax(*shape) : Vector2(0.0f), _atlas.WhiteUv()};
    const float fill = image.FillAmount();
    // Only this part is cut by the fill; the UV map above keeps the full rectangle.
    UiRect part = rect;
    switch (image.fillMethod) {
    case FillMethod::None: break;
    case FillMethod::Horizontal:
        // Origin 0 grows from the left, any other from the right: for x from 0 to 200 and a fill
        // of 0.25, that is 0 to 50 or 150 to 200.
        if (image.fillOrigin == 0)
            part.max.x = rect.min.x + rect.Size().x * fill;
        else
            part.min.x = rect.max.x - rect.Size().x * fill;
        break;
    case FillMethod::Vertical:
        if (image.fillOrigin == 0)
            part.max.y = rect.min.y + rect.Size().y * fill;
        else
            part.min.y = rect.max.y - rect.Size().y * fill;
        break;
    case FillMethod::Radial360: {
        // Clockwise from the origin edge (0 bottom, 1 right, 2 top, 3 left), like a clock hand.
        const float start = -Math::Pi * 0.5f + static_cast<float>(image.fillOrigin) * Math::Pi * 0.5f;
        // A half fill takes 24 segments and a sliver still gets one. At zero the loop does not
        // run, so nothing is divided by zero steps.
        const int steps = static_cast<int>(std::ceil(kRadialSteps * fill));
        for (int i = 0; i < steps; ++i) {
            // Falling angles run clockwise. Each segment ends at the angle where the next begins,
            // which leaves no gaps. These triangles wind opposite to those of Rect, so the batch
            // relies on face culling being off.
            const float a0 = start - 2.0f * Math::Pi * fill * static_cast<float>(i) / static_cast<float>(steps);
            const float a1 = start - 2.0f * Math::Pi * fill * static_cast<float>(i + 1) / static_cast<float>(steps);
            Triangle(out, m, rect.Center(), OnEdge(rect, a0), OnEdge(rect, a1), uv, color);
        }
        return;
    }
    }
    // An empty fill or a flat rectangle adds no vertices.
    if (part.max.x > part.min.x && part.max.y > part.min.y) Rect(out, m, part, uv, color);
}

std::vector<std::string> UiBatcher::WrapLines(const FontAtlas& atlas, const std::string& text, float fontSize,
                                              float width) {
    // The atlas measures at a font size of one, hence the scaling. Text that fits is returned
    // untouched, repeated spaces included.
    if (atlas.Width(text) * fontSize <= width) return {text};
    std::vector<std::string> lines;
    std::string line;
    size_t start = 0;
    while (start <= text.size()) {
        // Without another space, find returns npos, the largest size_t, so the minimum gives the
        // end of the text.
        const size_t end = std::min(text.find(' ', start), text.size());
        const std::string word = text.substr(start, end - start);
        std::string longer = line;
        if (!longer.empty()) longer += " ";
        longer += word;
        // The first word is taken however wide it is; otherwise an empty line would be pushed
        // before it. If seven letters fit, "big red bed" becomes "big red" and "bed".
        if (!line.empty() && atlas.Width(longer) * fontSize > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = longer;
        }
        start = end + 1;
    }
    // The line can be empty here when a trailing space caused the last break.
    if (!line.empty()) lines.push_back(line);
    return lines;
}

void UiBatcher::AddText(const Text& text, float alpha, std::vector<QuadVertex>& out) const {
    const RectTransform* rt = text.GetComponent<RectTransform>();
    if (!rt || text.text.empty()) return;
    const UiRect rect = rt->LocalRect();
    const float size = text.fontSize; // canvas units per line
    const std::vector<std::string> lines = WrapLines(_atlas, text.text, size, rect.Size().x);
    const float extra = static_cast<float>(lines.size() - 1) * size; // the block's height beyond one line
    // Alignments count row by row: 5 gives column 2 and row 1, the middle right.
    const int column = static_cast<int>(text.alignment) % 3;         // left, centre, right
    // Descent is a positive distance below the baseline. For the middle row with centre 0, size
    // 20, ascent 0.8, descent 0.2 and two lines, the first baseline is -6 + 10 = 4 and the second
    // -16, so the block spans 20 to -20.
    const int row = static_cast<int>(text.alignment) / 3;            // upper, middle, lower
    // The first line's baseline; the block of lines hangs from it, one line height apart.
    const float top = row == 0   ? rect.max.y - _atlas.Ascent() * size
                      : row == 1 ? rect.Center().y - (_atlas.Ascent() - _atlas.Descent()) * size * 0.5f + extra * 0.5f
                                 : rect.min.y + _atlas.Descent() * size + extra;
    const Matrix4 m = text.GetTransform().LocalToWorldMatrix();
    const glm::vec4 color = Tint(text.color, alpha);
    for (size_t i = 0; i < lines.size(); ++i) {
        const float width = _atlas.Width(lines[i]) * size;
        // Each line is aligned by its own width, not by that of the widest.
        const float x = column == 0 ? rect.min.x : column == 1 ? rect.Center().x - width * 0.5f : rect.max.x - width;
        const float baseline = top - static_cast<float>(i) * size;
        for (const GlyphQuad& g : _atlas.Layout(lines[i])) {
            // Glyph boxes are relative to the baseline at a font size of one, so they are scaled
            // and moved into the rectangle before the matrix applies.
            auto at = [&](float gx, float gy) {
                return Vector3(m * glm::vec4(x + gx * size, baseline + gy * size, 0.0f, 1.0f));
            };
            AppendQuad(out, at(g.min.x, g.max.y), at(g.max.x, g.max.y), at(g.max.x, g.min.y), at(g.min.x, g.min.y),
                       g.uvMin, g.uvMax, color);
        }
    }
}
