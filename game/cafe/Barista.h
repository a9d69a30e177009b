#pragma once
#include "engine/core/Component.h"
#include "engine/routines/Task.h"

class Animator;

// The cafe's barista: prepares one cup per call, animating "Prepare" meanwhile.
class Barista : public Component {
public:
    void Awake() override;

    // Completes `time` milliseconds of real time later.
    Task<void> PrepareCoffee(int time);

private:
    Animator* _animator = nullptr;
};
