#pragma once

// Clocks of one world. Game time advances by the frame's dt; "real time" is the
// wall clock in a window and the simulated clock headless (see IRealClock).
struct GameTime {
    double time = 0.0;            // seconds of game time since the scene started ticking
    float deltaTime = 0.0f;       // seconds; the fixed step while fixed updates run
    float frameDeltaTime = 0.0f;  // seconds of the current frame, also inside fixed updates
    float fixedDeltaTime = 0.02f; // seconds; physics runs at 50 Hz
    double fixedTime = 0.0;       // game time of the last fixed step
    double realTime = 0.0;        // seconds on the real-time clock
    long frameCount = 0;          // frames ticked so far
    bool inFixedStep = false;
};

// Where "real time" comes from. Headless worlds use the simulated clock, so a
// 3000 ms wait is 3000 ms of simulated time and runs stay reproducible.
class IRealClock {
public:
    virtual ~IRealClock() = default;
    virtual double Now() = 0; // seconds, monotonic
};
