#pragma once

class InputSystem;

// Something that reports fingers (a script, a replay). The input system polls every
// source at the start of its input step, in the order they were added; a source calls
// PressFinger / MoveFinger / ReleaseFinger on it, which then take effect in that same step.
class IFingerSource {
public:
    virtual ~IFingerSource() = default;
    // `time`: game seconds of the current frame.
    virtual void Poll(InputSystem& input, double time) = 0;
};
