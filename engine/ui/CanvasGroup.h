#pragma once
#include "engine/core/Component.h"
#include "engine/data/FieldReader.h"

// Fades and gates a whole UI subtree: the renderer multiplies alpha into everything
// below; the UiSystem skips the subtree for hits (blocksRaycasts) or clicks (interactable).
// Owned by its GameObject.
class CanvasGroup : public Component {
public:
    float alpha = 1.0f;         // 0..1
    bool interactable = true;   // buttons below can be clicked
    bool blocksRaycasts = true; // objects below catch fingers

    static void Describe(FieldList<CanvasGroup>& f) {
        f.Field("alpha", &CanvasGroup::alpha)
            .Field("interactable", &CanvasGroup::interactable)
            .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    }
};
