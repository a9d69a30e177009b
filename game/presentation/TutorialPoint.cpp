/*
 * Asks the TutorialManager for a camera flight and switches the arrows on when the point is
 * applied, and on disable switches off the arrows that would otherwise stay visible.
 */
#include "game/presentation/TutorialPoint.h"

#include "engine/core/Log.h"
#include "game/presentation/TutorialManager.h"

void TutorialPoint::Describe(FieldList<TutorialPoint>& f) {
    f.Field("flyCamera", &TutorialPoint::flyCamera)
        .Field("waitRunningState", &TutorialPoint::waitRunningState)
        .Field("waitTimeOnReached", &TutorialPoint::waitTimeOnReached)
        .Field("tutorialArrows", &TutorialPoint::tutorialArrows);
}

void TutorialPoint::ApplyTutorial() {
    if (flyCamera) {
        if (auto* manager = GetComponentInParent<TutorialManager>())
            manager->FocusCameraToTutorial(&GetTransform(), waitTimeOnReached, waitRunningState);
        else
            Debug::LogError("TutorialPoint '{}': no active TutorialManager on this object or above it; the camera "
                            "stays with the player",
                            Name());
    }
    // The arrows show even when no manager was found; null entries are skipped.
    for (GameObject* arrow : tutorialArrows)
        if (arrow) arrow->SetActive(true);
}

void TutorialPoint::OnDisable() {
    // Arrows below this object vanish with it, so only the others need switching off.
    for (GameObject* arrow : tutorialArrows)
        if (arrow && !arrow->GetTransform().IsChildOf(GetTransform())) arrow->SetActive(false);
}
