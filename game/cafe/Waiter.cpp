/*
 * Moves the waiter between counter, table and starting spot, carrying one cup at a time. Each leg
 * goes through WalkTo, which sets the agent's destination and starts a routine that checks for
 * arrival every frame. The shared counter _walk identifies the newest leg, so starting another one
 * ends the older wait with false.
 */
#include "game/cafe/Waiter.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/pool/PoolManager.h"
#include "engine/tween/Tween.h"
#include "game/cafe/CafeManager.h"

namespace {
constexpr float kTurnTime = 1.0f; // seconds of the turn back to the start facing
}

void Waiter::Inject(IObjectResolver& resolver) { resolver.Invoke(this, &Waiter::Construct); }

void Waiter::Awake() {
    _firstPosition = GetTransform().Position();
    _firstRotation = GetTransform().Rotation();
    _agent = GetComponent<NavMeshAgent>();
    _animator = GetComponentInChildren<Animator>(true);
}

void Waiter::Update() {
    if (_animator && _agent) _animator->SetFloat("Movement", _agent->RemainingDistance());
}

// The table is held by reference across both walks, so it must outlive the delivery.
Task<void> Waiter::ServeCoffee(CafeTable& table) {
    co_await TakeCoffee();
    if (_animator) _animator->SetBool("Serve", true);
    co_await WalkTo(table.waiterPoint ? table.waiterPoint->Position() : GetTransform().Position());
    if (_animator) _animator->SetBool("Serve", false);
    // If the counter held no cup, the walk still takes place and there is nothing to despawn.
    if (_coffeeInstance) PoolManager::For(GetWorld()).Despawn(_coffeeInstance);
    _coffeeInstance = nullptr;
}

Task<void> Waiter::GoStartPosition() {
    const bool arrived = co_await WalkTo(_firstPosition);
    // Skipped when a new order has replaced the walk home, so the waiter does not turn to its
    // start facing while heading elsewhere.
    if (arrived) Tween::Rotate(GetTransform(), _firstRotation, kTurnTime).SetLink(*this);
}

Task<void> Waiter::TakeCoffee() {
    if (!_cafeManager) throw std::logic_error("Waiter '" + Name() + "' has no cafe: it was not injected");
    co_await WalkTo(_cafeManager->standPoint ? _cafeManager->standPoint->Position() : GetTransform().Position());
    // Takes the first occupied place in list order and stops there, so the count drops by one for
    // each cup lifted.
    for (Transform* place : _cafeManager->coffeeStackPoints) {
        if (!place || place->ChildCount() == 0) continue;
        _coffeeInstance = &place->GetChild(0)->GetGameObject();
        Transform& cup = _coffeeInstance->GetTransform();
        cup.SetParent(coffeeHolderPoint, true);
        cup.SetLocalPosition(Vector3(0.0f));
        --_cafeManager->coffeeCount;
        break;
    }
}

Task<bool> Waiter::WalkTo(Vector3 destination) {
    TaskCompletionSource<bool> tcs(GetWorld());
    // If walk 4 is heading home when an order arrives, the counter becomes 5, and the routine
    // holding 4 reports false at its next check.
    const long walk = ++_walk;
    if (_agent) _agent->SetDestination(destination);
    StartRoutine(CheckIfAgentReachedDestination(tcs, walk));
    co_return co_await tcs.Task();
}

Routine Waiter::CheckIfAgentReachedDestination(TaskCompletionSource<bool> tcs, long walk) {
    for (;;) {
        if (walk != _walk) {
            // The superseded walk must still be completed, or its awaiting coroutine would stay
            // suspended.
            tcs.SetResult(false);
            co_return;
        }
        // Within its own radius it is there: the crowd may hold it a hand's breadth short of
        // a table's spot, and waiting for the last centimetres kept the coffee in its hand.
        if (!_agent ||
            (!_agent->PathPending() && _agent->RemainingDistance() <= std::max(_agent->stoppingDistance, _agent->radius))) {
            // With a stopping distance of 0 and a radius of 0.5, the walk ends at 0.5 or closer.
            // Without an agent it counts as arrived at once.
            tcs.SetResult(true);
            co_return;
        }
        co_await NextFrame{};
    }
}
