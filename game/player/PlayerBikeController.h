#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/data/FieldReader.h"
#include "game/player/PlayerDataSO.h"

class Animator;
class NavMeshMover;

// The bicycle reward: for bicycleDisappearTime seconds the player rides at the bike
// speed with the pedalling layer blended in. Lives on the player next to its
// NavMeshMover and Animator, which it uses but does not own. A ride's end shrinks the
// bicycle to nothing; the next ride gives it back the size it had in the scene.
class PlayerBikeController : public Component {
public:
    float bicycleDisappearTime = 0.0f; // seconds a ride lasts
    GameObject* bicycleObject = nullptr;
    std::shared_ptr<PlayerDataSO> playerDataSO;

    static constexpr int PedalLayer = 2;              // the controller's pedalling layer
    static constexpr const char* ToPedal = "ToPedal"; // bool parameter of the pedalling pose
    static constexpr float LayerBlendSeconds = 1.0f;  // time to blend the pedalling layer in

    static void Describe(FieldList<PlayerBikeController>& f);

    void Awake() override;

    // Starts a ride, or restarts the running ride's timer: the ride always lasts
    // bicycleDisappearTime from the latest call.
    void UseBicycle();

    [[nodiscard]] bool IsRiding() const { return IsRunning(_leaveRoutine); }

private:
    Routine LayerWeightRoutine(float targetWeight);
    Routine LeaveRoutine();

    Animator* _animator = nullptr;         // on the same object
    Vector3 _bicycleScale{1.0f};           // the bicycle's own size, put back at every ride
    NavMeshMover* _navMeshMover = nullptr; // on the same object
    RoutineHandle _layerRoutine;
    RoutineHandle _leaveRoutine;
};
