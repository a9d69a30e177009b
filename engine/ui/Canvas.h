#pragma once
#include <cstdint>
#include <optional>
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/FieldReader.h"

enum class RenderMode {
    ScreenSpace, // drawn over the 3D view; its transform maps canvas units to screen pixels
    WorldSpace,  // a panel in the 3D world (progress bars over desks); never hit by fingers
};
template <> struct EnumNames<RenderMode> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"ScreenSpace", "WorldSpace"};
};

enum class CanvasScaleMode {
    ConstantPixelSize,   // scaleFactor pixels per canvas unit
    ScaleWithScreenSize, // derived from the screen against referenceResolution
};
template <> struct EnumNames<CanvasScaleMode> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"ConstantPixelSize", "ScaleWithScreenSize"};
};

// The root of a UI tree. A screen-space root canvas drives its own transform: placed at
// the screen centre and scaled by the scale factor, so the world position of anything
// under it is in screen pixels (origin bottom-left, y up) and its local positions are in
// canvas units. A canvas under another canvas only groups; the root one places and sorts.
// Owned by its GameObject; the screen size comes from the world's UiSystem.
class Canvas : public Component {
public:
    RenderMode renderMode = RenderMode::ScreenSpace;
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    float scaleFactor = 1.0f;                      // pixels per canvas unit for ConstantPixelSize and world space, > 0
    Vector2 referenceResolution{1080.0f, 1920.0f}; // pixels; the portrait phone screen the layouts are drawn for
    float matchWidthOrHeight = 0.5f;               // 0 follows the width, 1 the height; between blends the two
    int sortingOrder = 0;                          // higher draws on top and is hit first

    static void Describe(FieldList<Canvas>& f);

    void Awake() override;
    // Placed at once: the frame's placing passes over canvases that are switched off.
    void OnEnable() override;

    [[nodiscard]] float ScaleFactor() const;        // pixels per canvas unit actually in use
    [[nodiscard]] Vector2 Size() const;             // canvas units
    [[nodiscard]] Vector2 ScreenSize() const;       // pixels
    [[nodiscard]] bool IsRootCanvas() const;        // no canvas among its ancestors
    [[nodiscard]] const Canvas& RootCanvas() const; // the outermost canvas above, or itself
    [[nodiscard]] bool IsScreenSpace() const { return renderMode == RenderMode::ScreenSpace; }

    // Puts a screen-space root canvas's transform where the screen needs it; the UiSystem
    // calls it every frame while the canvas is on, and when the screen size changes.
    void PlaceOnScreen();
    // The same for a screen-space root canvas on this screen (pixels), for a caller that
    // knows both already. Nothing is written while the screen, the scale and the
    // canvas's placement (its own or inherited) are those of the last time.
    void PlaceOn(const Vector2& screen);
    // ScaleFactor of a root canvas on this screen (pixels).
    [[nodiscard]] float ScaleFactorOn(const Vector2& screen) const;

    // The scale that fits `reference` to `screen`: a log-space blend of the width and
    // height ratios, so a screen twice as wide and half as tall gives 1 at match 0.5.
    static float ScaleForScreen(const Vector2& screen, const Vector2& reference, float match);

private:
    // IsRootCanvas is asked several times a frame per canvas; the answer is kept for the
    // scene tree it was worked out on (Scene::TreeGeneration).
    mutable std::uint64_t _rootCheckedAt = UINT64_MAX;
    mutable bool _isRoot = false;
    // What the last placement was made for: placing runs several times a frame and the
    // screen rarely changes, so an unchanged one costs a few compares.
    struct Placement {
        Vector2 screen{0.0f};
        float scale = 0.0f;
        std::uint64_t changes = 0; // the canvas transform's ChangeCount after it
    };
    std::optional<Placement> _placed;
    struct Scaled {
        Vector2 screen{0.0f};
        Vector2 reference{0.0f};
        float match = 0.0f;
        float scale = 1.0f; // ScaleForScreen of the three
    };
    mutable std::optional<Scaled> _scaled;
};
