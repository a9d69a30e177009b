#include "game/player/PlayerBikeController.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/GameTime.h"
#include "engine/core/Log.h"
#include "game/player/NavMeshMover.h"

void PlayerBikeController::Describe(FieldList<PlayerBikeController>& f) {
    f.Field("bicycleDisappearTime", &PlayerBikeController::bicycleDisappearTime)
        .Field("bicycleObject", &PlayerBikeController::bicycleObject)
        .Field("playerDataSO", &PlayerBikeController::playerDataSO);
}

void PlayerBikeController::Awake() {
    _animator = GetComponent<Animator>();
    _navMeshMover = GetComponent<NavMeshMover>();
    if (bicycleObject) {
        const Vector3 scale = bicycleObject->GetTransform().LocalScale();
        if (scale != Vector3(0.0f)) _bicycleScale = scale; // a bicycle drawn at no size keeps the unit size
    }
}

void PlayerBikeController::UseBicycle() {
    if (!playerDataSO || !_navMeshMover || !_animator) {
        Debug::LogError(
            "PlayerBikeController on '{}': needs playerDataSO, a NavMeshMover and an Animator on its object; no ride",
            Name());
        return;
    }
    if (bicycleObject) {
        bicycleObject->GetTransform().SetLocalScale(_bicycleScale);
        bicycleObject->SetActive(true);
    }
    _navMeshMover->playerSpeed = playerDataSO->withBikeMovementSpeed;

    StopRoutine(_layerRoutine);
    _layerRoutine = StartRoutine(LayerWeightRoutine(1.0f));
    _animator->SetBool(ToPedal, true);

    // A second bicycle during a ride extends it: the first ride's timer must not end
    // the new ride early.
    StopRoutine(_leaveRoutine);
    _leaveRoutine = StartRoutine(LeaveRoutine());
}

Routine PlayerBikeController::LayerWeightRoutine(float targetWeight) {
    const float current = _animator->GetLayerWeight(PedalLayer);
    float elapsed = 0.0f; // seconds
    while (elapsed < LayerBlendSeconds) {
        const float share = std::clamp(elapsed / LayerBlendSeconds, 0.0f, 1.0f);
        _animator->SetLayerWeight(PedalLayer, current + share * (targetWeight - current));
        elapsed += Time().frameDeltaTime;
        co_await NextFrame{};
    }
}

Routine PlayerBikeController::LeaveRoutine() {
    co_await WaitSeconds{bicycleDisappearTime};
    if (bicycleObject) {
        bicycleObject->SetActive(false);
        bicycleObject->GetTransform().SetLocalScale(Vector3(0.0f));
    }
    _navMeshMover->playerSpeed = _navMeshMover->WalkingSpeed(); // a bought walking speed outlasts the ride
    // A ride shorter than the blend must not have the blend raise the layer again afterwards.
    StopRoutine(_layerRoutine);
    _animator->SetLayerWeight(PedalLayer, 0.0f);
    _animator->SetBool(ToPedal, false);
}
