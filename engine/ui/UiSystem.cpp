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
        for (CanvasGroup* group : t->GetGameObject().GetComponents<CanvasGroup>())
            if (group->Enabled() && !(group->*flag)) return true;
        if (&t->GetGameObject() == &canvas.GetGameObject()) break;
    }
    return false;
}

bool CatchesFingers(GameObject& object) {
    for (Image* image : object.GetComponents<Image>())
        if (image->Enabled() && image->raycastTarget) return true;
    for (Button* button : object.GetComponents<Button>())
        if (button->Enabled()) return true;
    return false;
}

} // namespace

void UiSystem::SetScreenSize(float width, float height) {
    if (!(width > 0.0f && height > 0.0f)) {
        Debug::LogError("UiSystem::SetScreenSize(" + std::to_string(width) + ", " + std::to_string(height) +
                        "): both sides must be above 0 pixels; keeping " + std::to_string(_screenSize.x) + " x " +
                        std::to_string(_screenSize.y));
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

std::vector<Canvas*> UiSystem::HitCanvases() const {
    std::vector<Canvas*> canvases;
    for (Canvas* canvas : _world.GetScene().ObjectsOfType<Canvas>())
        if (canvas->Enabled() && canvas->IsScreenSpace() && canvas->IsRootCanvas()) canvases.push_back(canvas);
    std::reverse(canvases.begin(), canvases.end()); // later canvases win ties
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder > b->sortingOrder; });
    return canvases;
}

std::vector<UiHit> UiSystem::RaycastAll(const Vector2& screenPoint) {
    PlaceCanvases();
    std::vector<UiHit> hits;
    for (Canvas* canvas : HitCanvases()) {
        std::vector<GameObject*> drawOrder;
        canvas->GetGameObject().VisitSubtree(false, [&](GameObject& object) {
            const auto* rect = object.GetComponent<RectTransform>();
            if (rect && CatchesFingers(object) && rect->ContainsScreenPoint(screenPoint) &&
                !GroupRefuses(object, *canvas, &CanvasGroup::blocksRaycasts))
                drawOrder.push_back(&object);
            return true;
        });
        // NOLINTNEXTLINE(modernize-loop-convert): clang 14 cannot build std::views::reverse on libstdc++ 12
        for (auto it = drawOrder.rbegin(); it != drawOrder.rend(); ++it) hits.push_back({*it, canvas});
    }
    return hits;
}

bool UiSystem::IsPointerOverUI(const Vector2& screenPoint) { return !RaycastAll(screenPoint).empty(); }

Button* UiSystem::ButtonAt(const Vector2& screenPoint) {
    const std::vector<UiHit> hits = RaycastAll(screenPoint);
    if (hits.empty()) return nullptr;
    const UiHit& top = hits.front();
    for (Transform* t = &top.gameObject->GetTransform(); t; t = t->Parent()) {
        for (Button* button : t->GetGameObject().GetComponents<Button>()) {
            if (!button->Enabled()) continue;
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
