#pragma once

// A tutorial target as the mission list sees it: the presentation's tutorial point
// implements it (that library is built on this one). Missions apply it when they show
// and hide its object when they complete; a self-completing mission waits its
// waitTimeOnReached.
class ITutorialPoint {
public:
    virtual ~ITutorialPoint() = default;
    // Points the camera at the target and shows its arrows.
    virtual void ApplyTutorial() = 0;
    [[nodiscard]] virtual float WaitTimeOnReached() const = 0; // seconds the camera stays on the target
};
