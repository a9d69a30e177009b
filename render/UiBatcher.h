#pragma once
#include <string>
#include <vector>

#include "render/FrameList.h"

class Canvas;
class FontAtlas;
class GameObject;
class Image;
class Scene;
class Text;
struct UiRect;

// Turns the scene's canvases into quads: images as tinted rectangles (or the atlas's shape
// their sprite names: "Circle", "Star", "Banknote") cut to their fill amount, texts as glyphs laid out in their
// rectangles (words wrapped onto further lines where one line would pass the rectangle's width). Screen-space canvases
// go to the UI batch in pixels, lowest sortingOrder first; world-space ones (bars over desks) to the world batch.
// Hierarchy order is drawing order. Reads the scene; owns nothing.
class UiBatcher {
public:
    explicit UiBatcher(const FontAtlas& atlas) : _atlas(atlas) {}

    void Build(const Scene& scene, FrameList& frame) const;

    // The lines a text is drawn on: its words broken where the next would pass `width`
    // (canvas units) at `fontSize` (canvas units per line); a word wider than the box keeps
    // a line of its own. One line when everything fits.
    [[nodiscard]] static std::vector<std::string> WrapLines(const FontAtlas& atlas, const std::string& text,
                                                            float fontSize, float width);

private:
    // `elements` counts the images and texts added.
    void AddSubtree(GameObject& object, float alpha, std::vector<QuadVertex>& out, int& elements) const;
    void AddImage(const Image& image, float alpha, std::vector<QuadVertex>& out) const;
    void AddText(const Text& text, float alpha, std::vector<QuadVertex>& out) const;

    const FontAtlas& _atlas;
    mutable std::vector<Canvas*> _roots; // this frame's root canvases, bottom first; kept between frames
};
