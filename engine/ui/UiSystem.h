#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/WorldSystem.h"

class Button;
class Canvas;
class GameObject;
class RectTransform;

// One element under a screen point.
struct UiHit {
    GameObject* gameObject = nullptr; // the object with the raycast-target Image or the Button
    Canvas* canvas = nullptr;         // its root screen-space canvas
};

// The screen and the UI hit tests. Screen points are pixels with the origin at the
// bottom-left corner and y up (convert from window coordinates in the back-end).
// Only active screen-space canvases take part; world-space canvases are never hit.
// One per world: world.AddSystem(std::make_unique<UiSystem>(world)), before the input system.
//
// Topmost first means: higher canvas sortingOrder first (for equal orders the canvas
// made later), and inside a canvas the object drawn last (later siblings and children
// draw over earlier ones).
class UiSystem : public WorldSystem {
public:
    explicit UiSystem(World& world) : _world(world) {}

    // Headless runs keep the portrait phone screen the layouts are made for.
    [[nodiscard]] static Vector2 DefaultScreenSize() { return {1080.0f, 1920.0f}; }

    // Pixels, both above 0; refused with an error otherwise. UI objects keep their
    // anchored positions, so anchored layouts follow the new screen.
    void SetScreenSize(float width, float height);
    [[nodiscard]] Vector2 ScreenSize() const { return _screenSize; }

    // Whether any active raycast-target Image or enabled Button of an active screen-space
    // canvas lies under the point.
    [[nodiscard]] bool IsPointerOverUI(const Vector2& screenPoint);
    // Every element under the point, topmost first. The list is kept by the system and
    // holds until the next call.
    [[nodiscard]] const std::vector<UiHit>& RaycastAll(const Vector2& screenPoint);
    // The button a press at this point acts on: the first Button at or above the topmost
    // hit object, if it and its canvas groups are interactable. A panel over a button blocks it.
    [[nodiscard]] Button* ButtonAt(const Vector2& screenPoint);
    // Clicks ButtonAt(screenPoint); returns the clicked button or null.
    Button* Click(const Vector2& screenPoint);

    // Puts every screen-space root canvas on the current screen; runs each frame before input.
    void PlaceCanvases();
    void ProcessInput(World&) override { PlaceCanvases(); }
    void WhilePaused(World&) override { PlaceCanvases(); }
    // The kept hit targets are gathered again after a change inside a canvas's tree.
    void OnSceneUnloading(Scene&) override;
    void OnTreeChanged(GameObject& object) override;

private:
    // The objects of one screen-space root canvas's tree that may catch fingers (a
    // RectTransform and an Image or a Button), in draw order, inactive ones too: which of
    // them are on, enabled and under the point is asked at each hit test.
    struct Target {
        GameObject* object;
        const RectTransform* rect;
    };
    struct CanvasTargets {
        Canvas* canvas;
        std::vector<Target> targets;
    };
    // Hit tests run several times a frame (every finger, the input step, the bot's
    // looks); the canvases' trees change far less often than the rest of the scene
    // (notes and patients come and go every second), so the targets are kept until a
    // change reaches a canvas's tree or a canvas turns screen-space.
    void RefreshTargets();
    [[nodiscard]] bool Gathered(const Canvas& canvas) const;
    void SortHitCanvases(); // into _hitOrder, topmost first
    // Walks the hits topmost first until visit returns false; whether any was visited.
    template <class F> bool VisitHits(const Vector2& screenPoint, F&& visit);
    [[nodiscard]] std::optional<UiHit> TopHit(const Vector2& screenPoint);

    World& _world;
    Vector2 _screenSize = DefaultScreenSize(); // pixels
    std::vector<CanvasTargets> _canvases;      // the first _canvasCount: screen-space root canvases in creation order
    size_t _canvasCount = 0;                   // the rest keep their lists' room for the next gathering
    bool _targetsStale = true;
    std::vector<const CanvasTargets*> _hitOrder;
    std::vector<UiHit> _hits; // RaycastAll's answer
};
