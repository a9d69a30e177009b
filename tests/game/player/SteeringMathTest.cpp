/*
 * Checks, on plain numbers and without a world, the arithmetic that takes a finger's travel to a
 * velocity on the ground. The joystick half turns pixels into an input of at most length 1 and a
 * handle position in canvas units. The steering half clamps a stick, then turns it by the camera's
 * heading. Tables drive the main cases, with SCOPED_TRACE naming the failing row.
 */
#include <gtest/gtest.h>

#include "game/player/JoystickMath.h"
#include "game/player/PlayerSteering.h"

namespace {

constexpr float Eps = 1e-4f;

struct JoystickCase {
    const char* what;
    Vector2 travelPixels;
    float scaleFactor;
    JoyStickDirection direction;
    Vector2 input;
    Vector2 handle;
};

// A background 200 canvas units wide (radius 100) and the handle limit at 1.
TEST(JoystickMathTest, TravelAgainstTheBackgroundRadius) {
    const JoystickCase cases[] = {
        {"half way right", {50, 0}, 1.0f, JoyStickDirection::Both, {0.5f, 0}, {50, 0}},
        {"beyond the edge", {300, 0}, 1.0f, JoyStickDirection::Both, {1, 0}, {100, 0}},
        {"diagonal beyond the edge", {300, 400}, 1.0f, JoyStickDirection::Both, {0.6f, 0.8f}, {60, 80}},
        {"untouched", {0, 0}, 1.0f, JoyStickDirection::Both, {0, 0}, {0, 0}},
        {"vertical drag, horizontal only", {0, 80}, 1.0f, JoyStickDirection::Horizontal, {0, 0}, {0, 0}},
        {"diagonal, horizontal only", {30, 40}, 1.0f, JoyStickDirection::Horizontal, {0.3f, 0}, {30, 0}},
        {"diagonal, vertical only", {30, 40}, 1.0f, JoyStickDirection::Vertical, {0, 0.4f}, {0, 40}},
        // A dense screen: 100 pixels at scale 2 are 50 canvas units, half way.
        {"dense screen, half way", {100, 0}, 2.0f, JoyStickDirection::Both, {0.5f, 0}, {50, 0}},
        // 200 pixels at scale 2 reach the edge exactly, where unconverted pixels would
        // already have pinned the handle at the edge from 100 pixels on.
        {"dense screen, at the edge", {0, -200}, 2.0f, JoyStickDirection::Both, {0, -1}, {0, -100}},
        {"dense screen, beyond the edge", {0, -500}, 2.0f, JoyStickDirection::Both, {0, -1}, {0, -100}},
        {"small screen, a third", {10, 0}, 0.3f, JoyStickDirection::Both, {1.0f / 3.0f, 0}, {100.0f / 3.0f, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Travel over scale over radius gives the input: 10 pixels at scale 0.3 are 33.3 canvas
        // units, a third of 100.
        const JoystickReading r = ReadJoystick(c.travelPixels, c.scaleFactor, 200.0f, 1.0f, c.direction);
        EXPECT_NEAR(r.input.x, c.input.x, Eps);
        EXPECT_NEAR(r.input.y, c.input.y, Eps);
        EXPECT_NEAR(r.handlePosition.x, c.handle.x, Eps);
        EXPECT_NEAR(r.handlePosition.y, c.handle.y, Eps);
        // The length belongs to the input left after the direction filter: travel {30, 40} with
        // horizontal only must read 0.3, not 0.5.
        EXPECT_NEAR(r.normalizedInput, glm::length(c.input), Eps);
    }
}

TEST(JoystickMathTest, HandleLimitScalesOnlyTheHandle) {
    // The input stops at 1 while the handle goes on to 1 x 100 x 1.5 = 150, past the background's
    // edge.
    const JoystickReading r = ReadJoystick({300, 0}, 1.0f, 200.0f, 1.5f, JoyStickDirection::Both);
    EXPECT_NEAR(r.input.x, 1.0f, Eps);
    EXPECT_NEAR(r.handlePosition.x, 150.0f, Eps);
}

TEST(JoystickMathTest, ZeroWidthBackgroundGivesNoNaN) {
    // Zero travel over a zero radius would be 0/0, and a NaN would fail the exact comparison
    // below.
    const JoystickReading still = ReadJoystick({0, 0}, 1.0f, 0.0f, 1.0f, JoyStickDirection::Both);
    EXPECT_EQ(still.input, Vector2(0.0f));
    // Real travel keeps its direction at full length: {3, 4} is 5 long, so {0.6, 0.8}.
    const JoystickReading moved = ReadJoystick({3, 4}, 1.0f, 0.0f, 1.0f, JoyStickDirection::Both);
    EXPECT_NEAR(moved.input.x, 0.6f, Eps);
    EXPECT_NEAR(moved.input.y, 0.8f, Eps);
}

// Degrees turn from +z towards +x and the y part is ignored: {-1, 0, 1} lies halfway between +z
// and -x, hence -45.
TEST(SteeringMathTest, CameraHeading) {
    EXPECT_NEAR(CameraHeading({0, -0.5f, 1}), 0.0f, Eps);
    EXPECT_NEAR(CameraHeading({1, -0.7f, 0}), 90.0f, Eps);
    EXPECT_NEAR(CameraHeading({-1, 0, 0}), -90.0f, Eps);
    EXPECT_NEAR(CameraHeading({0, 0, -1}), 180.0f, Eps);
    EXPECT_NEAR(CameraHeading({-1, 0, 1}), -45.0f, Eps);
    EXPECT_EQ(CameraHeading({0, -1, 0}), 0.0f) << "looking straight down has no heading";
}

struct SteeringCase {
    const char* what;
    Vector2 stick;
    float maxX, maxY;
    float heading;
    Vector3 velocity; // at speed 4, sensivity 1.5
};

TEST(SteeringMathTest, AnyDeflectionGivesFullSpeedTurnedByTheCamera) {
    const SteeringCase cases[] = {
        {"partial right, camera along +z", {0.3f, 0}, 1, 1, 0, {6, 0, 0}},
        {"full right clamped to half", {1, 0}, 0.5f, 1, 0, {6, 0, 0}},
        {"up, camera along +x", {0, 1}, 1, 1, 90, {6, 0, 0}},
        {"right, camera along +x", {1, 0}, 1, 1, 90, {0, 0, -6}},
        {"down-left diagonal", {-0.1f, -0.1f}, 1, 1, 0, {-6 / 1.41421356f, 0, -6 / 1.41421356f}},
        {"centred", {0, 0}, 1, 1, 45, {0, 0, 0}},
        {"vertical clamp changes the direction", {1, 1}, 1, 0.0f, 0, {6, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SteeringStick stick = ClampStick(c.stick.x, c.stick.y, c.maxX, c.maxY);
        // Speed is 4 x 1.5 = 6 however small the deflection. At heading 90 the stick's up becomes
        // +x and its right becomes -z.
        const Vector3 v = SteeringVelocity(stick, 4.0f, 1.5f, c.heading);
        EXPECT_NEAR(v.x, c.velocity.x, Eps);
        EXPECT_NEAR(v.y, c.velocity.y, Eps);
        EXPECT_NEAR(v.z, c.velocity.z, Eps);
    }
}

TEST(SteeringMathTest, ClampKeepsTheLastClampedValuesAndShortensLongSticks) {
    // The second stick axis lands in z. The clamped pair {0.5, -1} is about 1.118 long, yet the
    // magnitude must read 1 while x and z stay unshortened.
    const SteeringStick s = ClampStick(2.0f, -3.0f, 0.5f, 1.0f);
    EXPECT_EQ(s.x, 0.5f);
    EXPECT_EQ(s.z, -1.0f);
    EXPECT_NEAR(s.magnitude, 1.0f, Eps);
}

} // namespace
