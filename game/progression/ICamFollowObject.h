#pragma once
#include <functional>

class Transform;

// The camera rig as the room upgrades see it: the presentation's CamFollowObject is the
// rig (that library is built on this one, so it implements this, as its tutorial point
// implements ITutorialPoint). The room-upgrade panel points it at the room on offer and
// back at the player when the choice is made.
class ICamFollowObject {
public:
    virtual ~ICamFollowObject() = default;
    // Follows `target` from now on; `onComplete`, if given, runs once on arrival.
    virtual void SetTargetTransform(Transform* target, std::function<void()> onComplete) = 0;
    // Follows the player again.
    virtual void SetPlayerTransform() = 0;
};
