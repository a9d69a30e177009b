/*
 * Drives WorldResolution with made-up frame times, so no renderer or real clock is involved. Each
 * simulated frame costs less as the scale drops, which closes the loop: the scale sets the frame
 * time, and AddFrame turns that time into the next scale. The tests check where this loop settles,
 * that it recovers and holds still, and that very long frames are ignored.
 */
#include "render/WorldResolution.h"

#include <gtest/gtest.h>

namespace {
// Feeds frames whose time follows the pixels drawn: seconds at full scale times scale².
float Settle(WorldResolution& resolution, double fullScaleSeconds, double forSeconds) {
    // Counts simulated seconds, not frames, so fullScaleSeconds must be above zero or the loop
    // never ends.
    for (double t = 0.0; t < forSeconds;) {
        const double scale = resolution.Scale();
        const double frame = fullScaleSeconds * scale * scale;
        resolution.AddFrame(frame);
        t += frame;
    }
    return resolution.Scale();
}
} // namespace

TEST(WorldResolution, SettlesWhereFramesMeetTheTargetOrAtTheFloor) {
    struct Case {
        const char* what;
        double fullScaleSeconds;
        float lowestExpected;
        float highestExpected;
    };
    // At 2/30 s the bounds allow frames of about 0.0256 s (0.62²) to 0.0336 s (0.71²), around 1/30
    // s.
    const Case cases[] = {
        {"fast frames keep every pixel", 1.0 / 60.0, 1.0f, 1.0f},
        {"twice too slow ends near 1/sqrt(2)", 2.0 / 30.0, 0.62f, 0.71f},
        {"far too slow stops at the floor", 5.0 / 30.0, WorldResolution::kLowest, WorldResolution::kLowest},
    };
    for (const Case& c : cases) {
        WorldResolution resolution;
        const float scale = Settle(resolution, c.fullScaleSeconds, 20.0);
        EXPECT_GE(scale, c.lowestExpected) << c.what;
        EXPECT_LE(scale, c.highestExpected) << c.what;
    }
}

TEST(WorldResolution, RaisesBackWhenFramesGetFastAgainWithoutSwinging) {
    WorldResolution resolution;
    Settle(resolution, 2.0 / 30.0, 10.0);
    // Without a lowered scale here, the return to 1.0 below would prove nothing.
    ASSERT_LT(resolution.Scale(), 0.75f);
    // The scene got cheaper: back to full, and it stays there.
    EXPECT_EQ(Settle(resolution, 1.0 / 60.0, 10.0), 1.0f);
    // Steady slow frames: after settling, no change back and forth.
    Settle(resolution, 2.0 / 30.0, 10.0);
    const float settled = resolution.Scale();
    int changes = 0;
    for (int i = 0; i < 600; ++i) {
        // Read afresh each pass, so a change of scale alters the next frame's cost and any
        // swinging would show.
        const double s = resolution.Scale();
        if (resolution.AddFrame(2.0 / 30.0 * s * s)) ++changes;
    }
    EXPECT_LE(changes, 1) << "settled at " << settled;
}

TEST(WorldResolution, AStallNeitherLowersNorCountsTowardsAWindow) {
    WorldResolution resolution;
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(resolution.AddFrame(1.0)) << "a hidden tab's gap is no slow frame";
    EXPECT_EQ(resolution.Scale(), 1.0f);
}
