#pragma once
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/IFingerSource.h"

enum class FingerStepKind { Down, Move, Up };

// One timed finger action of a script.
struct FingerStep {
    double time = 0.0; // seconds after the script's first poll, non-decreasing along the script
    FingerStepKind kind = FingerStepKind::Down;
    int finger = 0;         // finger index, >= 0
    Vector2 position{0.0f}; // screen pixels, origin bottom-left; unused by Up
};

// Plays a script of finger actions on game time, for tests and the autoplay bot. A step
// is applied in the first input step at least its time after the script's first poll
// (so a step at 0 lands in the first frame); several steps due in one frame are applied
// in script order. Owned by the InputSystem it is added to.
class ScriptedFingerSource : public IFingerSource {
public:
    explicit ScriptedFingerSource(std::vector<FingerStep> steps);

    // A JSON list of {"time": 0.5, "kind": "down" | "move" | "up", "x": 540, "y": 300, "finger": 0};
    // "finger" defaults to 0, "x" and "y" are needed except for "up". Throws
    // std::invalid_argument naming the step and what is wrong with it.
    static std::vector<FingerStep> ParseSteps(const nlohmann::json& script);
    // Reads and parses a script file; the error message starts with the path.
    static std::vector<FingerStep> LoadSteps(const std::filesystem::path& path);

    void Poll(InputSystem& input, double time) override;
    [[nodiscard]] bool Finished() const { return _next >= _steps.size(); }
    [[nodiscard]] size_t StepsApplied() const { return _next; }

private:
    std::vector<FingerStep> _steps;
    size_t _next = 0;       // first step not yet applied
    double _startTime = -1; // game seconds of the first poll; -1 before it
};
