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
    _canvases.clear();
    _hitOrder.clear();
    _hits.clear();
    _targetsTree = UINT64_MAX;
}

void UiSystem::RefreshTargets() {
    const Scene& scene = _world.GetScene();
    if (_targetsTree == scene.TreeGeneration()) return;
    _targetsTree = scene.TreeGeneration();
    size_t used = 0; // the lists keep their room from one gathering to the next
    for (Canvas* canvas : scene.ObjectsOfType<Canvas>(true)) {
        if (!canvas->IsRootCanvas()) continue;
        if (used == _canvases.size()) _canvases.push_back({});
        CanvasTargets& entry = _canvases[used++];
        entry.canvas = canvas;
        entry.targets.clear();
        canvas->GetGameObject().VisitSubtree(true, [&](GameObject& object) {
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
    _canvases.resize(used);
}

void UiSystem::SortHitCanvases() {
    RefreshTargets();
    _hitOrder.clear();
    // Later canvases win ties: walk them newest first and keep that order among equals.
    // NOLINTNEXTLINE(modernize-loop-convert): clang 14 cannot build std::views::reverse on libstdc++ 12
    for (auto it = _canvases.rbegin(); it != _canvases.rend(); ++it) {
        const Canvas& canvas = *it->canvas;
        if (!canvas.GetGameObject().ActiveInHierarchy() || !canvas.Enabled() || !canvas.IsScreenSpace()) continue;
        // A handful of canvases: an insertion sort, stable and without the buffer std::stable_sort asks for.
        auto at = _hitOrder.end();
        while (at != _hitOrder.begin() && (*(at - 1))->canvas->sortingOrder < canvas.sortingOrder) --at;
        _hitOrder.insert(at, &*it);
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
