#pragma once
#include "engine/core/Component.h"
#include "engine/core/ISignalReceiver.h"
#include "engine/data/FieldReader.h"

// Shows a tutorial object when a scene control asks for it. Owned by its GameObject.
class TutorialController : public Component, public ISignalReceiver {
public:
    GameObject* tutorial = nullptr; // optional; without it ShowTutorial does nothing

    static void Describe(FieldList<TutorialController>& f) { f.Field("tutorial", &TutorialController::tutorial); }

    // A control can ask for the tutorial by name.
    bool OnSignal(const std::string& method, const std::string&) override {
        if (method != "ShowTutorial") return false;
        ShowTutorial();
        return true;
    }
    void ShowTutorial() {
        if (tutorial) tutorial->SetActive(true);
    }
};
