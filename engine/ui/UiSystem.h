#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/WorldSystem.h"
#include "engine/ui/UiRect.h"

class Button;
class Canvas;
class CanvasGroup;
class Component;
class Image;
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

    // Puts every screen-space root canvas on the current screen; runs each frame before
    // input. A canvas switched to screen space without a change to the tree joins the hit
    // tests here.
    void PlaceCanvases();
    void ProcessInput(World&) override { PlaceCanvases(); }
    void WhilePaused(World&) override { PlaceCanvases(); }
    // The kept hit targets are gathered again after a change inside a canvas's tree.
    void OnSceneUnloading(Scene&) override;
    void OnTreeChanged(GameObject& object) override;

private:
    // One object of a gathered canvas's tree, for the layout worked out at each hit test;
    // parents come before their children.
    struct LayoutNode {
        const RectTransform* rect = nullptr; // null: the object has none
        const Canvas* canvas = nullptr;      // a canvas on the object, null if none
        int parent = -1;                     // index among the canvas's nodes; -1 for the canvas's own object
        UiRect local;                        // its LocalRect as of hit test `laidOut`, when it has a rect
        std::uint64_t laidOut = 0;
    };
    // The objects of one screen-space root canvas's tree that may catch fingers (a
    // RectTransform and an Image or a Button), in draw order, inactive ones too: which of
    // them are on, enabled and under the point is asked at each hit test.
    struct Target {
        GameObject* object = nullptr;
        const RectTransform* rect = nullptr;
        size_t node = 0;                       // its layout node
        size_t firstCatcher = 0, catchers = 0; // its Images and Buttons, in _catchers
        size_t firstGroup = 0, groups = 0;     // the canvas groups from it up to its canvas, in _groups
        // The screen rect at the last hit test that needed it, and what it was worked out from.
        bool placed = false;
        std::uint64_t changes = 0; // the transform's ChangeCount
        UiRect local;
        UiRect screen;
    };
    struct CanvasTargets {
        Canvas* canvas = nullptr;
        Vector2 size{0.0f}; // canvas units, at this hit test
        std::vector<LayoutNode> nodes;
        std::vector<Target> targets;
    };
    struct Catcher {
        const Component* component;
        const Image* image; // null for a Button
    };
    // Hit tests run several times a frame (every finger, the input step, the bot's
    // looks); the canvases' trees change far less often than the rest of the scene
    // (notes and patients come and go every second), so the targets are kept until a
    // change reaches a canvas's tree or a canvas turns screen-space. Their rects are
    // laid out again at each test from the kept nodes (a few sums each, no searches, and
    // only for the objects on and able to catch, and their parents) and mapped to the
    // screen again only when the rect or its transform changed.
    void RefreshTargets();
    void Gather(CanvasTargets& entry, GameObject& object, int parent);
    [[nodiscard]] const UiRect& LocalRectOf(CanvasTargets& entry, size_t node) const;
    [[nodiscard]] const UiRect& ScreenRectOf(CanvasTargets& entry, Target& target) const;
    [[nodiscard]] bool Catches(const Target& target) const;
    [[nodiscard]] bool GroupsBlock(const Target& target) const;
    [[nodiscard]] bool Gathered(const Canvas& canvas) const;
    void SortHitCanvases(); // into _hitOrder, topmost first
    // Walks the hits topmost first until visit returns false; whether any was visited.
    template <class F> bool VisitHits(const Vector2& screenPoint, F&& visit);
    [[nodiscard]] std::optional<UiHit> TopHit(const Vector2& screenPoint);

    World& _world;
    Vector2 _screenSize = DefaultScreenSize(); // pixels
    std::vector<CanvasTargets> _canvases;      // the first _canvasCount: screen-space root canvases in creation order
    size_t _canvasCount = 0;                   // the rest keep their lists' room for the next gathering
    // The gathered canvases by address, for the placing's look-up of each screen canvas: the
    // flying coin and star icons are each a screen canvas, so there may be dozens.
    std::vector<const Canvas*> _gathered;
    bool _targetsStale = true;
    std::vector<Catcher> _catchers;                // every target's, each target's side by side
    std::vector<const CanvasGroup*> _groups;       // every target's, each target's side by side
    std::vector<const CanvasGroup*> _groupsAbove;  // while gathering: the groups on the way down
    std::vector<CanvasTargets*> _hitOrder;
    std::uint64_t _hitTests = 0; // counts hit tests, so a layout node knows whether it is laid out for this one
    std::vector<UiHit> _hits; // RaycastAll's answer
};
