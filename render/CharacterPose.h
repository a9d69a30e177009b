#pragma once
#include <string>

class Animator;

// The body parts a figure's pose moves. Everything else of a figure stays put.
enum class Limb { None, LeftLeg, RightLeg, LeftArm, RightArm };

enum class Pose { Idle, Walk, RaiseHand, Drink, Carry, CarryWalk, Clean, Pedal, Lie };

// Swing angles of the limbs at one moment, degrees forward from hanging straight down.
struct LimbAngles {
    float leftLeg = 0.0f;
    float rightLeg = 0.0f;
    float leftArm = 0.0f;
    float rightArm = 0.0f;
    float bob = 0.0f; // fraction of the figure's height the body rises, for a walking bounce

    [[nodiscard]] float Of(Limb limb) const;
};

// Chooses a figure's pose from its animator parameters and turns it into limb angles. The
// poses are rows of a table (see CharacterPose.cpp): adding one is a row, not code.
class CharacterPose {
public:
    // The pose the parameters ask for at game time `now` (seconds): a one-shot trigger
    // ("RaiseHand", "Drink") holds for its row's duration, then the held bools ("ToPedal",
    // "Clean", "Carrying") in that order, then walking ("Moving" or a "Movement" distance).
    // A figure `onBed` (placed at a bed's patient place) lies, unless it is walking.
    [[nodiscard]] static Pose Choose(const Animator* animator, double now, bool onBed = false);
    // Limb angles of `pose` at `time` seconds; `seed` shifts the phase so a crowd does not march in step.
    [[nodiscard]] static LimbAngles Angles(Pose pose, double time, float seed);
};
