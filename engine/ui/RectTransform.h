#pragma once
#include <cstdint>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/FieldReader.h"
#include "engine/ui/UiRect.h"

class Canvas;

// The rectangle of a UI object, laid out in its parent's rectangle the usual way:
// anchors (fractions of the parent rect) give a reference area, sizeDelta grows it,
// and the pivot is the point of the rectangle that the object's transform places.
//
// The object's Transform stays the one truth for placement, as for every other object:
// its local position is the pivot in the parent's frame (origin at the parent's pivot,
// canvas units), and scale and tweens act on it as usual. anchoredPosition is the same
// place measured from the anchors' reference point instead; set it through
// SetAnchoredPosition. Rotation is ignored by hit testing (UI here is never rotated).
// Owned by its GameObject.
class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f};   // fraction of the parent rect, 0..1 per axis
    Vector2 anchorMax{0.5f};   // fraction of the parent rect, >= anchorMin
    Vector2 pivot{0.5f};       // fraction of this rect, 0..1 per axis
    Vector2 sizeDelta{100.0f}; // canvas units: the size minus the anchors' span

    // "anchoredPosition" in a file is applied when the object wakes, once its parents exist.
    static void Describe(FieldList<RectTransform>& f);

    void Awake() override;

    [[nodiscard]] Vector2 Size() const;     // canvas units
    [[nodiscard]] UiRect LocalRect() const; // canvas units, in this object's frame (origin at the pivot)
    [[nodiscard]] Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(const Vector2& position); // canvas units; keeps the local z

    // Pixels, origin bottom-left, for objects under a screen-space canvas (world units
    // under a world-space one): the bounds of the rectangle's four corners.
    [[nodiscard]] UiRect ScreenRect() const;
    [[nodiscard]] bool ContainsScreenPoint(const Vector2& screenPoint) const {
        return ScreenRect().Contains(screenPoint);
    }
    // The pieces of the layout above, for a caller that keeps the parent's rect (the
    // UiSystem's hit tests): the same arithmetic, so the answers are the same to the bit.
    [[nodiscard]] Vector2 SizeInParent(const Vector2& parentSize) const {
        return (anchorMax - anchorMin) * parentSize + sizeDelta;
    }
    [[nodiscard]] static UiRect RectOfSize(const Vector2& size, const Vector2& pivot) {
        return {-pivot * size, (Vector2(1.0f) - pivot) * size};
    }
    [[nodiscard]] UiRect ScreenRectOf(const UiRect& local) const; // ScreenRect for this local rect
    // A screen point in this object's frame (canvas units from the pivot); zero while scaled to nothing.
    [[nodiscard]] Vector2 ScreenToLocalPoint(const Vector2& screenPoint) const;

    // The nearest canvas on this object or above it; null outside any canvas.
    [[nodiscard]] Canvas* GetCanvas() const;

private:
    [[nodiscard]] Vector2 AnchorReference() const; // in the parent's frame

    std::optional<Vector2> _fileAnchoredPosition; // canvas units, waiting for Awake

    // Who this rect is laid out by: looked up again only when the scene tree changed
    // (Scene::TreeGeneration), since layouts are read many times a frame (the joystick,
    // the bot, labels) and each lookup is a component search.
    struct Links {
        std::uint64_t tree = UINT64_MAX;
        const Canvas* driving = nullptr;            // a root canvas on this very object
        const RectTransform* parentRect = nullptr;  // on the parent object
        const Canvas* parentCanvas = nullptr;       // on the parent object
    };
    [[nodiscard]] const Links& Linked() const;
    // In the parent's frame; empty at 0 without a UI parent.
    [[nodiscard]] static UiRect ParentRectOf(const Links& links);
    [[nodiscard]] Vector2 SizeOf(const Links& links) const;
    mutable Links _links;
};
