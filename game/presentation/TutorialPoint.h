#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/data/FieldReader.h"
#include "game/progression/ITutorialPoint.h"

// A tutorial target: the camera flies here and its arrows show. The mission list
// applies it when it shows a mission and hides this object when the mission is done;
// the arrows go with it, also those that live elsewhere (the hand pointer on a canvas).
// Finds its TutorialManager on its own object or above it. Owned by its GameObject.
class TutorialPoint : public Component, public ITutorialPoint {
public:
    bool flyCamera = true;                   // false: only the arrows show (the camera has just been there)
    bool waitRunningState = true;            // wait for Running before the camera flies
    float waitTimeOnReached = 0.0f;          // seconds the camera rests here; the missions read it too
    std::vector<GameObject*> tutorialArrows; // shown at once, in list order

    static void Describe(FieldList<TutorialPoint>& f);

    void ApplyTutorial() override;
    // Hidden with its mission: arrows outside its own subtree are hidden too.
    void OnDisable() override;
    [[nodiscard]] float WaitTimeOnReached() const override { return waitTimeOnReached; }
};
