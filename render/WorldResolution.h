#pragma once
#include <optional>

// How finely the world is drawn, from how long frames take: the world's share of the screen's
// pixels (1 = every pixel) goes down when frames run slower than the target and back up
// when there is room, while the HUD keeps every pixel. Pixel cost grows with the square of
// the scale, so a step aims at the frame time the new scale would give. Decides once per
// window of frames and lets one window pass after a change, so it never swings frame by frame.
// A frame longer than kStall (a hidden tab, a load) starts the window again. Pure logic.
class WorldResolution {
public:
    static constexpr double kTargetSeconds = 1.0 / 30.0; // the frame time a phone should keep
    static constexpr double kWindowSeconds = 0.5;
    static constexpr int kWindowFrames = 10;     // at least this many frames to decide on
    static constexpr double kStallSeconds = 0.25;
    static constexpr float kLowest = 0.5f;       // half the pixels each way at most
    static constexpr float kRaiseStep = 1.12f;   // a raise is small: too big a step swings back
    static constexpr double kHeadroom = 0.8;     // a raise must still leave this share of the target

    // A frame of this many seconds; the new scale when it changes.
    std::optional<float> AddFrame(double seconds);
    [[nodiscard]] float Scale() const { return _scale; }

private:
    float _scale = 1.0f;
    double _windowSeconds = 0.0;
    int _windowFrames = 0;
    bool _settling = false; // the window after a change is not measured
};
