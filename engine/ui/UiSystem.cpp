#include "engine/ui/UiSystem.h"

#include <algorithm>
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

bool MayCatchFingers(const Component& component) {
    return dynamic_cast<const Image*>(&component) || dynamic_cast<const Button*>(&component);
}

bool CatchesFingers(const GameObject& object) {
    for (const auto& component : object.Components()) {
        if (component->IsDestroyed() || !component->Enabled()) continue;
        if (const auto* image = dynamic_cast<const Image*>(component.get()); image && image->raycastTarget) return true;
        if (dynamic_cast<const Button*>(component.get())) return true;
    }
    return false;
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
    for (Canvas* canvas : _world.GetScene().ObjectsOfType<Canvas>(true)) canvas->PlaceOnScreen();
}

void UiSystem::OnSceneUnloading(Scene&) {
    _canvasCount = 0;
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
    for (size_t i = 0; i < _canvasCount; ++i)
        if (_canvases[i].canvas == &canvas) return true;
    return false;
}

void UiSystem::RefreshTargets() {
    if (!_targetsStale) {
        // A canvas switched to screen space changes no tree: look for one not gathered.
        for (Canvas* canvas : _world.GetScene().ObjectsOfType<Canvas>())
            if (canvas->IsScreenSpace() && canvas->IsRootCanvas() && !Gathered(*canvas)) _targetsStale = true;
        if (!_targetsStale) return;
    }
    _targetsStale = false;
    _canvasCount = 0;
    for (Canvas* canvas : _world.GetScene().ObjectsOfType<Canvas>(true)) {
        if (!canvas->IsScreenSpace() || !canvas->IsRootCanvas()) continue;
        if (_canvasCount == _canvases.size()) _canvases.push_back({});
        CanvasTargets& entry = _canvases[_canvasCount++];
        entry.canvas = canvas;
        entry.targets.clear();
        Walk(canvas->GetGameObject(), [&](GameObject& object) {
            const RectTransform* rect = nullptr;
            bool catches = false;
            for (const auto& component : object.Components()) {
                if (component->IsDestroyed()) continue;
                if (!rect) rect = dynamic_cast<const RectTransform*>(component.get());
                catches = catches || MayCatchFingers(*component);
            }
            if (rect && catches) entry.targets.push_back({&object, rect});
            return true;
        });
    }
}

void UiSystem::SortHitCanvases() {
    RefreshTargets();
    _hitOrder.clear();
    // Later canvases win ties: walk them newest first and keep that order among equals.
    for (size_t i = _canvasCount; i-- > 0;) {
        const CanvasTargets& entry = _canvases[i];
        const Canvas& canvas = *entry.canvas;
        if (!canvas.GetGameObject().ActiveInHierarchy() || !canvas.Enabled() || !canvas.IsScreenSpace()) continue;
        // A handful of canvases: an insertion sort, stable and without the buffer std::stable_sort asks for.
        auto at = _hitOrder.end();
        while (at != _hitOrder.begin() && (*(at - 1))->canvas->sortingOrder < canvas.sortingOrder) --at;
        _hitOrder.insert(at, &entry);
    }
}

template <class F> bool UiSystem::VisitHits(const Vector2& screenPoint, F&& visit) {
    PlaceCanvases();
    SortHitCanvases();
    bool any = false;
    for (const CanvasTargets* entry : _hitOrder) {
        Canvas& canvas = *entry->canvas;
        // Later siblings and children draw over earlier ones: the last in draw order is on top.
        // NOLINTNEXTLINE(modernize-loop-convert): clang 14 cannot build std::views::reverse on libstdc++ 12
        for (auto it = entry->targets.rbegin(); it != entry->targets.rend(); ++it) {
            GameObject& object = *it->object;
            if (!object.ActiveInHierarchy() || !CatchesFingers(object) || !it->rect->ContainsScreenPoint(screenPoint) ||
                GroupRefuses(object, canvas, &CanvasGroup::blocksRaycasts))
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
