#pragma once
#include "engine/core/Component.h"
#include "engine/data/FieldReader.h"

// Shows a tutorial object when a scene control asks for it. Owned by its GameObject.
class TutorialController : public Component {
public:
    GameObject* tutorial = nullptr; // optional; without it ShowTutorial does nothing

    static void Describe(FieldList<TutorialController>& f) { f.Field("tutorial", &TutorialController::tutorial); }

    void ShowTutorial() {
        if (tutorial) tutorial->SetActive(true);
    }
};
