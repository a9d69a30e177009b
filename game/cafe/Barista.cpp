/*
 * Switches the preparation animation on and off around a timed wait; without an animator the wait
 * still runs in full.
 */
#include "game/cafe/Barista.h"

#include "engine/animation/Animator.h"
#include "engine/routines/TaskRunner.h"

void Barista::Awake() { _animator = GetComponentInChildren<Animator>(true); }

Task<void> Barista::PrepareCoffee(int time) {
    if (_animator) _animator->SetBool("Prepare", true);
    co_await Delay(GetWorld(), time);
    if (_animator) _animator->SetBool("Prepare", false);
}
