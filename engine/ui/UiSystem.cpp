#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace {

// Whether some enabled group between the object and its canvas (both included) says no.
bool GroupRefuses(GameObject& object, const Canvas& canvas, bool CanvasGroup::*flag) {
    for (Transform* t = &object.GetTransform(); t; t = t->Parent()) {
        for (const auto& component : t->GetGameObject().Components())
            if (const auto* group = dynamic_cast<const CanvasGroup*>(component.get()))
                if (!group->IsDestroyed() && group->Enabled() && !(group->*flag)) return true;
        if (&t->GetGameObject() == &canvas.GetGameObject()) break;
    }
    return false;
}

// The object and everything below it, on or off, depth first, until visit says stop;
// for looks that change nothing, so the children are read in place.
template <class F> bool Walk(GameObject& object, F&& visit) {
    if (!visit(object)) return false;
    for (Transform* child : object.GetTransform().Children())
        if (!Walk(child->GetGameObject(), visit)) return false;
    return true;
}

} // namespace

void UiSystem::SetScreenSize(float width, float height) {
    if (!(width > 0.0f && height > 0.0f)) {
        Debug::LogError(
            "UiSystem::SetScreenSize({:.6f}, {:.6f}): both sides must be above 0 pixels; keeping {:.6f} x {:.6f}",
            width, height, _screenSize.x, _screenSize.y);
        return;
    }
    // Anchored positions are what the layout means; read them against the old screen,
    // then write them back against the new one.
    std::vector<std::pair<RectTransform*, Vector2>> anchored;
    for (RectTransform* rect : _world.GetScene().ObjectsOfType<RectTransform>(true))
        if (const auto* canvas = rect->GetComponent<Canvas>(); !canvas || !canvas->IsRootCanvas())
            anchored.emplace_back(rect, rect->AnchoredPosition());
    _screenSize = {width, height};
    PlaceCanvases();
    for (auto& [rect, position] : anchored) rect->SetAnchoredPosition(position);
}

void UiSystem::PlaceCanvases() {
    // Most canvases are world-space panels over desks and rooms, which nothing here places.
    for (Canvas* canvas : _world.GetScene().ObjectsOfType<Canvas>(true)) {
        if (!canvas->IsScreenSpace()) continue;
        // A gathered canvas was a root then, and stays one until a change reaches a canvas's
        // tree, which sends the targets to be gathered again.
        const bool gathered = !_targetsStale && Gathered(*canvas);
        if (!gathered && !canvas->IsRootCanvas()) continue;
        // One switched off is neither drawn nor hit (the pooled coin icons, most of the
        // screen canvases); it is placed as it comes on again (Canvas::OnEnable).
        if (canvas->GetGameObject().ActiveInHierarchy()) canvas->PlaceOn(_screenSize);
        // A canvas switched to screen space changes no tree: its targets are gathered at the next test.
        if (!gathered) _targetsStale = true;
    }
}

void UiSystem::OnSceneUnloading(Scene&) {
    _canvasCount = 0;
    _gathered.clear();
    _hitOrder.clear();
    _hits.clear();
    _targetsStale = true;
}

void UiSystem::OnTreeChanged(GameObject& object) {
    if (_targetsStale) return;
    // Inside a canvas's tree (a root canvas itself may be what changed)...
    for (Transform* t = &object.GetTransform(); t; t = t->Parent())
        if (t->GetGameObject().GetComponent<Canvas>()) {
            _targetsStale = true;
            return;
        }
    // ...or carrying a canvas below it.
    if (!Walk(object, [](GameObject& o) { return o.GetComponent<Canvas>() == nullptr; })) _targetsStale = true;
}

bool UiSystem::Gathered(const Canvas& canvas) const {
    return std::binary_search(_gathered.begin(), _gathered.end(), &canvas, std::less<>());
}

void UiSystem::RefreshTargets() {
    if (!_targetsStale) return;
    _targetsStale = false;
    _canvasCount = 0;
    _catchers.clear();
    _groups.clear();
    _gathered.clear();
    for (Canvas* canvas : _world.GetScene().ObjectsOfType<Canvas>(true)) {
        if (!canvas->IsScreenSpace() || !canvas->IsRootCanvas()) continue;
        if (_canvasCount == _canvases.size()) _canvases.emplace_back();
        CanvasTargets& entry = _canvases[_canvasCount++];
        entry.canvas = canvas;
        entry.nodes.clear();
        entry.targets.clear();
        _groupsAbove.clear();
        Gather(entry, canvas->GetGameObject(), -1);
        _gathered.push_back(canvas);
    }
    std::sort(_gathered.begin(), _gathered.end(), std::less<>());
}

void UiSystem::Gather(CanvasTargets& entry, GameObject& object, int parent) {
    LayoutNode node;
    node.parent = parent;
    const size_t firstCatcher = _catchers.size();
    const size_t groupsAbove = _groupsAbove.size();
    for (const auto& component : object.Components()) {
        if (component->IsDestroyed()) continue;
        const Component* c = component.get();
        if (!node.rect) node.rect = dynamic_cast<const RectTransform*>(c);
        if (!node.canvas) node.canvas = dynamic_cast<const Canvas*>(c);
        if (const auto* image = dynamic_cast<const Image*>(c)) {
            _catchers.push_back({c, image});
        } else if (dynamic_cast<const Button*>(c)) {
            _catchers.push_back({c, nullptr});
        } else if (const auto* group = dynamic_cast<const CanvasGroup*>(c)) {
            _groupsAbove.push_back(group);
        }
    }
    const size_t index = entry.nodes.size();
    entry.nodes.push_back(node);
    if (node.rect && _catchers.size() > firstCatcher) {
        Target target;
        target.object = &object;
        target.rect = node.rect;
        target.node = index;
        target.firstCatcher = firstCatcher;
        target.catchers = _catchers.size() - firstCatcher;
        target.firstGroup = _groups.size();
        target.groups = _groupsAbove.size();
        _groups.insert(_groups.end(), _groupsAbove.begin(), _groupsAbove.end());
        entry.targets.push_back(target);
    } else {
        _catchers.resize(firstCatcher); // nothing to catch with: an Image or Button without a rect
    }
    for (Transform* child : object.GetTransform().Children())
        Gather(entry, child->GetGameObject(), static_cast<int>(index));
    _groupsAbove.resize(groupsAbove);
}

const UiRect& UiSystem::LocalRectOf(CanvasTargets& entry, size_t index) const {
    // The arithmetic of RectTransform::LocalRect, read off the parent's rect worked out
    // for this same test instead of searched for: a screen-space root canvas is as big as
    // the screen in its units and placed by its centre; a plain canvas without a rect
    // inside it, or an object with neither, gives its children an empty parent rect.
    LayoutNode& node = entry.nodes[index];
    if (node.laidOut == _hitTests) return node.local;
    node.laidOut = _hitTests;
    if (node.parent < 0) {
        node.local = RectTransform::RectOfSize(entry.size, Vector2(0.5f));
        return node.local;
    }
    const auto parent = static_cast<size_t>(node.parent);
    const LayoutNode& up = entry.nodes[parent];
    UiRect parentRect;
    if (up.rect) {
        parentRect = LocalRectOf(entry, parent);
    } else if (up.canvas) {
        const Vector2 half = (up.parent < 0 ? entry.size : Vector2(0.0f)) * 0.5f;
        parentRect = {-half, half};
    }
    node.local = RectTransform::RectOfSize(node.rect->SizeInParent(parentRect.Size()), node.rect->pivot);
    return node.local;
}

const UiRect& UiSystem::ScreenRectOf(CanvasTargets& entry, Target& target) const {
    const UiRect& local = LocalRectOf(entry, target.node);
    // A transform counts every change of its own placement or one above it once it has
    // been read, and mapping the rect reads it: an equal count means it has not moved.
    const std::uint64_t changes = target.rect->GetTransform().ChangeCount();
    if (!target.placed || changes != target.changes || local.min != target.local.min ||
        local.max != target.local.max) {
        target.screen = target.rect->ScreenRectOf(local);
        target.placed = true;
        target.changes = target.rect->GetTransform().ChangeCount();
        target.local = local;
    }
    return target.screen;
}

bool UiSystem::Catches(const Target& target) const {
    for (size_t i = target.firstCatcher; i < target.firstCatcher + target.catchers; ++i) {
        const Catcher& catcher = _catchers[i];
        if (catcher.component->IsDestroyed() || !catcher.component->Enabled()) continue;
        if (!catcher.image || catcher.image->raycastTarget) return true;
    }
    return false;
}

bool UiSystem::GroupsBlock(const Target& target) const {
    for (size_t i = target.firstGroup; i < target.firstGroup + target.groups; ++i) {
        const CanvasGroup* group = _groups[i];
        if (!group->IsDestroyed() && group->Enabled() && !group->blocksRaycasts) return true;
    }
    return false;
}

void UiSystem::SortHitCanvases() {
    RefreshTargets();
    _hitOrder.clear();
    // Later canvases win ties: walk them newest first and keep that order among equals.
    for (size_t i = _canvasCount; i-- > 0;) {
        CanvasTargets& entry = _canvases[i];
        const Canvas& canvas = *entry.canvas;
        if (!canvas.GetGameObject().ActiveInHierarchy() || !canvas.Enabled() || !canvas.IsScreenSpace()) continue;
        // A handful of canvases: an insertion sort, stable and without the buffer std::stable_sort asks for.
        auto at = _hitOrder.end();
        while (at != _hitOrder.begin() && (*(at - 1))->canvas->sortingOrder < canvas.sortingOrder) --at;
        _hitOrder.insert(at, &entry);
    }
}

template <class F> bool UiSystem::VisitHits(const Vector2& screenPoint, F&& visit) {
    SortHitCanvases();
    ++_hitTests;
    bool any = false;
    for (CanvasTargets* entry : _hitOrder) {
        Canvas& canvas = *entry->canvas;
        // Placed at the frame's start, but something may have moved it since; when nothing
        // did this is a few compares. (A canvas that turned screen-space is looked for then.)
        canvas.PlaceOn(_screenSize);
        entry->size = _screenSize / canvas.ScaleFactorOn(_screenSize); // Canvas::Size of a screen-space root
        // Later siblings and children draw over earlier ones: the last in draw order is on top.
        // NOLINTNEXTLINE(modernize-loop-convert): clang 14 cannot build std::views::reverse on libstdc++ 12
        for (auto it = entry->targets.rbegin(); it != entry->targets.rend(); ++it) {
            GameObject& object = *it->object;
            if (!object.ActiveInHierarchy() || !Catches(*it) || !ScreenRectOf(*entry, *it).Contains(screenPoint) ||
                GroupsBlock(*it))
                continue;
            any = true;
            if (!visit(UiHit{&object, &canvas})) return true;
        }
    }
    return any;
}

const std::vector<UiHit>& UiSystem::RaycastAll(const Vector2& screenPoint) {
    _hits.clear();
    VisitHits(screenPoint, [&](const UiHit& hit) {
        _hits.push_back(hit);
        return true;
    });
    return _hits;
}

std::optional<UiHit> UiSystem::TopHit(const Vector2& screenPoint) {
    std::optional<UiHit> top;
    VisitHits(screenPoint, [&](const UiHit& hit) {
        top = hit;
        return false;
    });
    return top;
}

bool UiSystem::IsPointerOverUI(const Vector2& screenPoint) { return TopHit(screenPoint).has_value(); }

Button* UiSystem::ButtonAt(const Vector2& screenPoint) {
    const std::optional<UiHit> hit = TopHit(screenPoint);
    if (!hit) return nullptr;
    const UiHit& top = *hit;
    for (Transform* t = &top.gameObject->GetTransform(); t; t = t->Parent()) {
        for (const auto& component : t->GetGameObject().Components()) {
            auto* button = dynamic_cast<Button*>(component.get());
            if (!button || button->IsDestroyed() || !button->Enabled()) continue;
            if (!button->interactable || GroupRefuses(button->GetGameObject(), *top.canvas, &CanvasGroup::interactable))
                return nullptr;
            return button;
        }
        if (&t->GetGameObject() == &top.canvas->GetGameObject()) break;
    }
    return nullptr;
}

Button* UiSystem::Click(const Vector2& screenPoint) {
    Button* button = ButtonAt(screenPoint);
    if (button) button->Click();
    return button;
}
