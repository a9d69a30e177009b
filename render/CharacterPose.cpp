/*
 * Turns a figure's animator state into limb angles in two steps: Choose picks a pose from the last
 * trigger and the named parameters, then Angles looks that pose up in kPoses and evaluates its
 * sine swings at a given time. Neither step keeps state, so a new pose takes effect at once,
 * without blending. Choose also fixes the priority between one-shots, lying, held poses and
 * walking.
 */
#include "render/CharacterPose.h"

#include <cmath>
#include <iterator>

#include "engine/animation/Animator.h"
#include "engine/core/Math.h"

namespace {

// base + amplitude * sin(2 pi (frequency t + phase)), degrees forward.
struct Swing {
    float base = 0.0f;
    float amplitude = 0.0f;
    float phase = 0.0f; // turns
};

struct PoseRow {
    Pose pose;
    float frequency; // swings per second
    Swing leftLeg, rightLeg, leftArm, rightArm;
    float bob; // fraction of the height, at twice the swing frequency
};

// Legs and arms swing in opposite phase when walking; arms of a carrier hold the load in front.
constexpr PoseRow kPoses[] = {
    {Pose::Idle, 0.5f, {}, {}, {0, 3, 0}, {0, 3, 0.5f}, 0.0f},
    {Pose::Walk, 1.8f, {0, 30, 0}, {0, 30, 0.5f}, {0, 25, 0.5f}, {0, 25, 0}, 0.02f},
    {Pose::RaiseHand, 1.0f, {}, {}, {0, 3, 0}, {165, 8, 0}, 0.0f},
    {Pose::Drink, 0.4f, {}, {}, {0, 3, 0}, {115, 10, 0}, 0.0f},
    {Pose::Carry, 0.5f, {}, {}, {75, 2, 0}, {75, 2, 0}, 0.0f},
    {Pose::CarryWalk, 1.8f, {0, 30, 0}, {0, 30, 0.5f}, {75, 4, 0}, {75, 4, 0.5f}, 0.02f},
    {Pose::Clean, 1.5f, {}, {}, {55, 25, 0}, {55, 25, 0.5f}, 0.0f},
    {Pose::Pedal, 1.2f, {70, 30, 0}, {70, 30, 0.5f}, {60, 0, 0}, {60, 0, 0}, 0.0f},
    {Pose::Lie, 0.3f, {}, {}, {0, 2, 0}, {0, 2, 0.5f}, 0.0f},
};

// One-shot poses started by a trigger and how long each holds.
struct OneShot {
    const char* trigger;
    Pose pose;
    float seconds;
};
constexpr OneShot kOneShots[] = {{"RaiseHand", Pose::RaiseHand, 1.2f}, {"Drink", Pose::Drink, 2.0f}};

// Held poses, in priority order.
struct Held {
    const char* parameter;
    Pose pose;
};
constexpr Held kHeld[] = {{"ToPedal", Pose::Pedal}, {"Clean", Pose::Clean}, {"Carrying", Pose::Carry}};

// A walker's remaining distance below this is standing at its goal.
constexpr float kWalkingDistance = 0.1f; // metres

// A missing parameter, or one of another type, counts as false.
bool BoolValue(const Animator& animator, const char* name) {
    auto it = animator.Values().find(name);
    return it != animator.Values().end() && it->second.type == AnimatorParameterType::Bool && it->second.boolValue;
}

bool Walking(const Animator& animator) {
    if (BoolValue(animator, "Moving")) return true;
    auto it = animator.Values().find("Movement");
    return it != animator.Values().end() && it->second.type == AnimatorParameterType::Float &&
           it->second.floatValue > kWalkingDistance;
}

// Time stays a double so the phase remains precise late in a long game. Walking legs at time 0
// with seed 0.25 give 30 sin(90 degrees) = 30 for the left and, half a turn on, -30 for the right.
float Evaluate(const Swing& swing, float frequency, double time, float seed) {
    const double turns = frequency * time + swing.phase + seed;
    return swing.base + swing.amplitude * static_cast<float>(std::sin(2.0 * Math::Pi * turns));
}

} // namespace

float LimbAngles::Of(Limb limb) const {
    switch (limb) {
    case Limb::LeftLeg: return leftLeg;
    case Limb::RightLeg: return rightLeg;
    case Limb::LeftArm: return leftArm;
    case Limb::RightArm: return rightArm;
    case Limb::None: break;
    }
    return 0.0f;
}

Pose CharacterPose::Choose(const Animator* animator, double now, bool onBed) {
    if (!animator || !animator->IsActiveAndEnabled()) return onBed ? Pose::Lie : Pose::Idle;
    // One-shots come before the bed and walking tests, so a lying patient can still raise a hand.
    // Triggered at 10.0, RaiseHand holds until just before 11.2; a negative trigger time never
    // matches.
    for (const OneShot& shot : kOneShots)
        if (animator->LastTrigger() == shot.trigger && animator->LastTriggerTime() >= 0.0 &&
            now - animator->LastTriggerTime() < shot.seconds)
            return shot.pose;
    const bool walking = Walking(*animator);
    if (onBed && !walking) return Pose::Lie;
    // Only Carry has a walking variant; a pedalling or cleaning figure keeps its pose while it
    // moves.
    for (const Held& held : kHeld)
        if (BoolValue(*animator, held.parameter))
            return held.pose == Pose::Carry && walking ? Pose::CarryWalk : held.pose;
    return walking ? Pose::Walk : Pose::Idle;
}

LimbAngles CharacterPose::Angles(Pose pose, double time, float seed) {
    // Starting at the first row makes a pose without a row of its own fall back to Idle, so Idle
    // must stay first.
    const PoseRow* row = &kPoses[0];
    for (const PoseRow& candidate : kPoses)
        if (candidate.pose == pose) row = &candidate;
    LimbAngles angles;
    angles.leftLeg = Evaluate(row->leftLeg, row->frequency, time, seed);
    angles.rightLeg = Evaluate(row->rightLeg, row->frequency, time, seed);
    angles.leftArm = Evaluate(row->leftArm, row->frequency, time, seed);
    angles.rightArm = Evaluate(row->rightArm, row->frequency, time, seed);
    // The absolute value folds both halves of the sine upwards: Walk at 1.8 swings a second rises
    // 3.6 times, by at most 0.02 of the height.
    angles.bob = row->bob * static_cast<float>(std::abs(std::sin(2.0 * Math::Pi * (row->frequency * time + seed))));
    return angles;
}
