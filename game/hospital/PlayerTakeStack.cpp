/*
 * Picks up serums the player touches and piles them under stackPoint, whose child count is the
 * only record here of how many are carried. OnTriggerEnter reads it for the limit and the next
 * height, and Update reads it for the carrying pose.
 */
#include "game/hospital/PlayerTakeStack.h"

#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"
#include "game/core/GameEventState.h"
#include "game/core/IGameEventStateBroker.h"
#include "game/economy/HapticPulse.h"
#include "game/player/Tags.h"

void PlayerTakeStack::Inject(IObjectResolver& resolver) { resolver.Invoke(this, &PlayerTakeStack::Construct); }

namespace {
constexpr float kJumpPower = 1.0f; // metres over the straight line
}

void PlayerTakeStack::Describe(FieldList<PlayerTakeStack>& f) {
    f.Field("stackPoint", &PlayerTakeStack::stackPoint)
        .Field("spacing", &PlayerTakeStack::spacing)
        .Field("animationTime", &PlayerTakeStack::animationTime)
        .Field("maxSerumCount", &PlayerTakeStack::maxSerumCount);
}

void PlayerTakeStack::Awake() { _animator = GetComponentInChildren<Animator>(true); }

void PlayerTakeStack::Update() {
    if (_animator && stackPoint) _animator->SetBool("Carrying", stackPoint->GetTransform().ChildCount() > 0);
}

void PlayerTakeStack::OnTriggerEnter(Collider& other) {
    if (!stackPoint || !other.GetGameObject().CompareTag(Tags::STACK)) return;
    Transform& holder = stackPoint->GetTransform();
    // Counted before the new serum is attached, so it is also that serum's place in the pile: with
    // 2 carried, it lands at 2 * spacing.
    const int carried = holder.ChildCount();
    if (carried >= maxSerumCount) return;
    // Off, so the same serum is neither picked up nor delivered twice.
    other.SetEnabled(false);
    Transform& serum = other.GetGameObject().GetTransform();
    // Attached before the jump starts, so another serum touched during the jump already counts
    // this one.
    serum.SetParent(&holder, true);
    // The callback captures the world instead of this component, so it does not need the component
    // when the jump ends.
    World& world = GetWorld();
    Tween::LocalJump(serum, Vector3(0.0f, spacing * static_cast<float>(carried), 0.0f), kJumpPower, 1, animationTime)
        .OnComplete([&world] { PlayLightImpact(world); });
    Tween::LocalRotate(serum, Vector3(0.0f), animationTime);
    if (_gameEventStateBroker) _gameEventStateBroker->SetGameEventState(GameEventState::TakeSerum);
}
