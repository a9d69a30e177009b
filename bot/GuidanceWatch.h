#pragma once
#include <set>

#include "bot/LastLook.h"

class World;

// How well a headless run was guided and how it flowed, read from the scene after every
// frame: which missions showed their panel, how many tutorial flights and new-area looks
// the camera made, frames in which the drawn camera (Camera::Main, what the renderer
// draws) was not the camera manager's live one, and the longest time any navigation agent
// with distance left stood still. Counts add up over game sessions.
class GuidanceWatch {
public:
    void Observe(World& world);
    void NewSession();

    [[nodiscard]] int MissionsShown(int missionsTotal) const; // distinct missions below missionsTotal shown
    [[nodiscard]] long TutorialFlights() const { return _flightsBefore + _flights; }
    [[nodiscard]] long AreaLooks() const { return _looksBefore + _looks; }
    [[nodiscard]] long CameraMismatchFrames() const { return _cameraMismatchFrames; }
    [[nodiscard]] double AgentStuckMaxSeconds() const { return _stuckMax; }

    // An agent moving slower than this stands still, metres per second.
    static constexpr float StillSpeed = 0.05f;

private:
    std::set<int> _missionsShown;  // mission indices whose panel showed
    int _lastShown = -1;           // the index last added to it
    long _flights = 0;             // this session's, as the tutorial counts them
    long _flightsBefore = 0;       // earlier sessions'
    long _looks = 0;
    long _looksBefore = 0;
    long _cameraMismatchFrames = 0;
    LastLook<double> _still;       // agent instance id -> seconds stood still with distance left
    double _stuckMax = 0.0;       // seconds
};
