/*
 * Turns a JSON list of timed finger actions into queued calls on the InputSystem. Parsing checks
 * each entry by itself, and the constructor then checks finger indices and time order across the
 * list. Playback keeps a cursor into the steps that only moves forward, and it relies on that
 * order to stop at the first step not yet due.
 */
#include "engine/input/ScriptedFingerSource.h"

#include <fstream>
#include <stdexcept>

#include "engine/input/InputSystem.h"

namespace {

// Frame times are floats summed in double: a step at 0.5 s must not wait a frame for
// an accumulated 0.49999997.
constexpr double kTimeSlack = 1e-6; // seconds

[[noreturn]] void Fail(size_t step, const std::string& what) {
    throw std::invalid_argument("finger script step " + std::to_string(step) + ": " + what);
}

// The presence check has to come first, because reading a missing key from a const JSON object is
// undefined.
float Coordinate(const nlohmann::json& entry, const char* key, size_t step) {
    if (!entry.contains(key)) Fail(step, std::string("needs \"") + key + "\" (screen pixels)");
    if (!entry[key].is_number())
        Fail(step, std::string("\"") + key + "\" must be a number, found " + entry[key].dump());
    return entry[key].get<float>();
}

} // namespace

// Equal times are allowed: 0.5 then 0.5 passes, while 0.5 then 0.4 fails at step 1. Poll stops at
// the first step still in the future, so a later step with an earlier time would be held up behind
// it.
ScriptedFingerSource::ScriptedFingerSource(std::vector<FingerStep> steps) : _steps(std::move(steps)) {
    for (size_t i = 0; i < _steps.size(); ++i) {
        if (_steps[i].finger < 0) Fail(i, "finger indices start at 0, found " + std::to_string(_steps[i].finger));
        if (i > 0 && _steps[i].time < _steps[i - 1].time)
            Fail(i, "time " + std::to_string(_steps[i].time) + " s comes before the previous step's " +
                        std::to_string(_steps[i - 1].time) + " s");
    }
}

std::vector<FingerStep> ScriptedFingerSource::ParseSteps(const nlohmann::json& script) {
    if (!script.is_array()) throw std::invalid_argument("a finger script is a list of steps, found " + script.dump());
    std::vector<FingerStep> steps;
    for (size_t i = 0; i < script.size(); ++i) {
        const nlohmann::json& entry = script[i];
        if (!entry.is_object()) Fail(i, "expected an object, found " + entry.dump());
        // Refusing unknown names keeps a misspelt "finger" from silently playing as finger 0.
        for (auto it = entry.begin(); it != entry.end(); ++it)
            if (it.key() != "time" && it.key() != "kind" && it.key() != "finger" && it.key() != "x" && it.key() != "y")
                Fail(i, "unknown field \"" + it.key() + "\"");
        FingerStep step;
        if (!entry.contains("time") || !entry["time"].is_number()) Fail(i, "needs a number \"time\" (seconds)");
        step.time = entry["time"].get<double>();
        if (step.time < 0.0) Fail(i, "time must not be negative");
        // A missing kind becomes an empty string and is refused by the last branch below.
        const std::string kind = entry.value("kind", std::string());
        if (kind == "down")
            step.kind = FingerStepKind::Down;
        else if (kind == "move")
            step.kind = FingerStepKind::Move;
        else if (kind == "up")
            step.kind = FingerStepKind::Up;
        else
            Fail(i, "kind \"" + kind + "\" is not one of down, move, up");
        if (entry.contains("finger")) {
            if (!entry["finger"].is_number_integer()) Fail(i, "\"finger\" must be a whole number");
            step.finger = entry["finger"].get<int>();
        }
        if (step.kind != FingerStepKind::Up) step.position = {Coordinate(entry, "x", i), Coordinate(entry, "y", i)};
        steps.push_back(step);
    }
    // Built only so that the constructor's checks run and throw; it takes a copy, so the list
    // returned is untouched.
    ScriptedFingerSource check(steps); // order and indices
    return steps;
}

std::vector<FingerStep> ScriptedFingerSource::LoadSteps(const std::filesystem::path& path) {
    std::ifstream file(path);
    if (!file) throw std::invalid_argument(path.string() + ": cannot open the finger script");
    try {
        // Syntax errors from the JSON parser and step errors from ParseSteps both end in the
        // handler below, which puts the path in front.
        return ParseSteps(nlohmann::json::parse(file));
    } catch (const std::exception& e) {
        throw std::invalid_argument(path.string() + ": " + e.what());
    }
}

void ScriptedFingerSource::Poll(InputSystem& input, double time) {
    // A negative start means not polled yet. If the first poll comes at 12.0 s, a step at 0.5 is
    // due from 12.5 s.
    if (_startTime < 0.0) _startTime = time;
    const double elapsed = time - _startTime;
    // After a long frame this catches up on all overdue steps in one poll, in script order.
    while (_next < _steps.size() && _steps[_next].time <= elapsed + kTimeSlack) {
        const FingerStep& step = _steps[_next++];
        switch (step.kind) {
        case FingerStepKind::Down: input.PressFinger(step.finger, step.position); break;
        case FingerStepKind::Move: input.MoveFinger(step.finger, step.position); break;
        case FingerStepKind::Up: input.ReleaseFinger(step.finger); break;
        }
    }
}
