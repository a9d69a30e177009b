#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/di/IObjectResolver.h"
#include "engine/tween/Sequence.h"
#include "game/hospital/ProgressBarController.h"
#include "game/hospital/RoomBase.h"

class IGameEventStateBroker;
class Stack;

// A room for emergency patients, treated only while it holds serum. The player delivers
// serum by walking in with a stack; the serums jump onto the room's serum places, and
// each treatment uses one up at its end. Never gets dirty. Injected through Construct.
class EmergencyRoom final : public RoomBase {
public:
    static void Describe(FieldList<EmergencyRoom>& f);
    void Inject(IObjectResolver& resolver) override;
    void Construct(IGameEventStateBroker* gameEventStateBroker) { _gameEventStateBroker = gameEventStateBroker; }

    void Start() override; // shows the no-serum sign when the room starts empty
    void OnTriggerEnter(Collider& other) override;

    // Opened and empty, whatever forCleaner says.
    [[nodiscard]] bool IsAvailable(bool forCleaner) const override;
    // Serum places that hold a serum.
    [[nodiscard]] int SerumCount() const;
    // Shows the no-serum sign when no serum is left.
    void CheckSerumCount();
    // Uses up the serum of the first filled place; nothing without serum.
    void DecreaseSerum();

    std::vector<Transform*> serumStackPoints;          // serum places; a place holds a serum when it has a child
    ProgressBarController* serumProgressBar = nullptr; // the no-serum sign; never filled

private:
    // Moves the delivered serums, top first, onto free places, last place first.
    Routine MoveStacks();

    IGameEventStateBroker* _gameEventStateBroker = nullptr;
    RoutineHandle _moveStacksRoutine;
    // The serums of the last delivery, bottom first, and the walk that found them; kept, so
    // a delivery takes no memory.
    std::vector<Ref<Stack>> _delivered;
    std::vector<Stack*> _found;
    std::vector<Transform*> _walk;
};
