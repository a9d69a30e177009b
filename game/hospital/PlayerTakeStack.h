#pragma once
#include "engine/core/Component.h"
#include "engine/data/FieldReader.h"
#include "engine/di/IObjectResolver.h"

class Animator;
class IGameEventStateBroker;

// On the player: picks up serum by walking into it and carries up to maxSerumCount of
// them stacked on stackPoint (its children, bottom first); the emergency room takes
// them from there. Holds the "Carrying" pose while it carries any.
class PlayerTakeStack : public Component {
public:
    static void Describe(FieldList<PlayerTakeStack>& f);
    void Inject(IObjectResolver& resolver) override;
    void Construct(IGameEventStateBroker* gameEventStateBroker) { _gameEventStateBroker = gameEventStateBroker; }

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;

    GameObject* stackPoint = nullptr; // carried serums are its children
    float spacing = 1.0f;             // metres between stacked serums
    float animationTime = 0.25f;      // seconds of the pick-up jump and turn
    int maxSerumCount = 3;

private:
    IGameEventStateBroker* _gameEventStateBroker = nullptr;
    Animator* _animator = nullptr;
};
