/*
 * Tests the shape geometry by itself, without a world or components: overlap, contact and ray
 * entry for boxes, spheres and capsules. Two tables of named cases feed parameterised tests, with
 * positions chosen just to either side of the limit. Overlap and contact are held to each other,
 * since a contact must exist exactly for the overlapping pairs and pushing along it must part
 * them. A separate sweep compares the capsule and box test with a finely sampled distance.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/physics/Shapes.h"

namespace {

// Takes half sides, not full ones, and angles in degrees.
WorldShape Box(Vector3 c, Vector3 half, Vector3 eulerDegrees = Vector3(0.0f)) {
    return WorldShape::Box(c, Math::Euler(eulerDegrees), half);
}
WorldShape Ball(Vector3 c, float r) { return WorldShape::Sphere(c, r); }
// The two points are the centres of the round ends, so the capsule reaches one radius beyond each
// of them.
WorldShape Pill(Vector3 a, Vector3 b, float r) { return WorldShape::Capsule(a, b, r); }

struct OverlapCase {
    const char* name;
    WorldShape a;
    WorldShape b;
    bool overlap;
};

const OverlapCase kOverlapCases[] = {
    // box / box
    {"BoxesApartOnX", Box({0, 0, 0}, {1, 1, 1}), Box({2.1f, 0, 0}, {1, 1, 1}), false},
    {"BoxesSunkOnX", Box({0, 0, 0}, {1, 1, 1}), Box({1.9f, 0, 0}, {1, 1, 1}), true},
    {"BoxesOnlyTouching", Box({0, 0, 0}, {1, 1, 1}), Box({2, 0, 0}, {1, 1, 1}), false},
    {"TurnedBoxCornerReachesIn", Box({0, 0, 0}, {1, 1, 1}), Box({2.3f, 0, 0}, {1, 1, 1}, {0, 45, 0}), true},
    {"TurnedBoxCornerStopsShort", Box({0, 0, 0}, {1, 1, 1}), Box({2.5f, 0, 0}, {1, 1, 1}, {0, 45, 0}), false},
    // Crossed edges: every face axis overlaps, only the x axis (edge × edge) separates at 2.9.
    {"CrossedEdgesApart", Box({0, 0, 0}, {1, 1, 1}, {0, 0, 45}), Box({2.9f, 0, 0}, {1, 1, 1}, {0, 45, 0}), false},
    {"CrossedEdgesSunk", Box({0, 0, 0}, {1, 1, 1}, {0, 0, 45}), Box({2.7f, 0, 0}, {1, 1, 1}, {0, 45, 0}), true},
    {"BoxInsideBox", Box({0, 0, 0}, {3, 3, 3}), Box({0.5f, 0, 0}, {0.1f, 0.1f, 0.1f}), true},
    // sphere / box
    {"BallOverFace", Ball({0, 1.4f, 0}, 0.5f), Box({0, 0, 0}, {1, 1, 1}), true},
    {"BallAboveFace", Ball({0, 1.6f, 0}, 0.5f), Box({0, 0, 0}, {1, 1, 1}), false},
    {"BallBesideCorner", Ball({1.4f, 1.4f, 1.4f}, 0.5f), Box({0, 0, 0}, {1, 1, 1}), false},
    {"BallOnCorner", Ball({1.2f, 1.2f, 1.2f}, 0.5f), Box({0, 0, 0}, {1, 1, 1}), true},
    {"BallInsideBox", Ball({0.2f, 0, 0}, 0.1f), Box({0, 0, 0}, {1, 1, 1}), true},
    {"BoxFirstThenBall", Box({0, 0, 0}, {1, 1, 1}), Ball({0, 1.4f, 0}, 0.5f), true},
    {"BallNearTurnedBoxFace", Ball({1.3f, 0, 0}, 0.5f), Box({0, 0, 0}, {1, 1, 1}, {0, 45, 0}), true},
    // capsule / box
    {"CapsuleAcrossBox", Pill({-3, 0, 0}, {3, 0, 0}, 0.2f), Box({0, 0, 0}, {1, 1, 1}), true},
    {"CapsuleAlongFaceAbove", Pill({-3, 1.3f, 0}, {3, 1.3f, 0}, 0.2f), Box({0, 0, 0}, {1, 1, 1}), false},
    {"CapsuleMiddleDipsIn", Pill({-3, 1.1f, 0}, {3, 1.1f, 0}, 0.2f), Box({0, 0, 0}, {1, 1, 1}), true},
    {"CapsuleTipReachesFace", Pill({0, 1.1f, 0}, {0, 3, 0}, 0.2f), Box({0, 0, 0}, {1, 1, 1}), true},
    {"CapsulePastEdgeDiagonally", Pill({1.2f, 1.2f, -3}, {1.2f, 1.2f, 3}, 0.2f), Box({0, 0, 0}, {1, 1, 1}), false},
    // sphere / sphere
    {"BallsSunk", Ball({0, 0, 0}, 0.5f), Ball({0.9f, 0, 0}, 0.5f), true},
    {"BallsApart", Ball({0, 0, 0}, 0.5f), Ball({1.1f, 0, 0}, 0.5f), false},
    {"BallsSameCentre", Ball({0, 0, 0}, 0.5f), Ball({0, 0, 0}, 0.2f), true},
    // capsule / sphere
    {"BallBesideCapsuleMiddle", Pill({0, -1, 0}, {0, 1, 0}, 0.3f), Ball({0.7f, 0, 0}, 0.5f), true},
    {"BallPastCapsuleEnd", Pill({0, -1, 0}, {0, 1, 0}, 0.3f), Ball({0.6f, 1.6f, 0}, 0.5f), false},
    {"BallOnCapsuleEnd", Pill({0, -1, 0}, {0, 1, 0}, 0.3f), Ball({0, 1.7f, 0}, 0.5f), true},
    // capsule / capsule
    {"CapsulesCrossing", Pill({-1, 0, 0}, {1, 0, 0}, 0.2f), Pill({0, 0.3f, -1}, {0, 0.3f, 1}, 0.2f), true},
    {"CapsulesCrossingApart", Pill({-1, 0, 0}, {1, 0, 0}, 0.2f), Pill({0, 0.5f, -1}, {0, 0.5f, 1}, 0.2f), false},
    {"CapsulesParallel", Pill({-1, 0, 0}, {1, 0, 0}, 0.2f), Pill({-1, 0, 0.35f}, {1, 0, 0.35f}, 0.2f), true},
    {"CapsulesEndToEndApart", Pill({-1, 0, 0}, {1, 0, 0}, 0.2f), Pill({1.5f, 0, 0}, {3, 0, 0}, 0.2f), false},
};

class ShapeOverlapTest : public ::testing::TestWithParam<OverlapCase> {};

// Both argument orders are tried because a pair of different kinds may be handled by swapping
// them.
TEST_P(ShapeOverlapTest, MatchesTheGeometryBothWaysRound) {
    const OverlapCase& c = GetParam();
    EXPECT_EQ(ShapesOverlap(c.a, c.b), c.overlap);
    EXPECT_EQ(ShapesOverlap(c.b, c.a), c.overlap);
}

TEST_P(ShapeOverlapTest, PushingOutAlongTheContactSeparates) {
    const OverlapCase& c = GetParam();
    // The normal points from the second shape towards the first, so moving the first along it by
    // the depth parts them. Even two balls with the same centre, which give no direction of their
    // own, must yield a unit normal.
    const auto contact = FindContact(c.a, c.b);
    if (!c.overlap) {
        EXPECT_FALSE(contact);
        return;
    }
    ASSERT_TRUE(contact);
    EXPECT_NEAR(glm::length(contact->normal), 1.0f, 1e-4f);
    EXPECT_GT(contact->depth, 0.0f);
    WorldShape moved = c.a;
    // The extra millimetre absorbs rounding, which could otherwise leave the shapes overlapping by
    // a hair.
    moved.Translate(contact->normal * (contact->depth + 1e-3f));
    EXPECT_FALSE(ShapesOverlap(moved, c.b));
}

INSTANTIATE_TEST_SUITE_P(Table, ShapeOverlapTest, ::testing::ValuesIn(kOverlapCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(ShapeContactTest, RestingOnAFloorPushesStraightUpByTheSinkDepth) {
    // The floor's top is at y = 0, and the lowest point of all four shapes is 0.45 - 0.5 = -0.05,
    // which gives the expected depth. The upright capsule stands on one end and the lying one on
    // its whole side.
    const WorldShape floor = Box({0, -0.5f, 0}, {10, 0.5f, 10});
    for (const WorldShape& s :
         {Ball({0.3f, 0.45f, 0}, 0.5f), Box({0.3f, 0.45f, 0}, {0.5f, 0.5f, 0.5f}),
          Pill({0.3f, 0.45f, 0}, {0.3f, 2, 0}, 0.5f), Pill({-1, 0.45f, 0}, {1, 0.45f, 0}, 0.5f)}) {
        const auto c = FindContact(s, floor);
        ASSERT_TRUE(c);
        EXPECT_NEAR(c->normal.y, 1.0f, 1e-4f);
        EXPECT_NEAR(c->depth, 0.05f, 1e-4f);
    }
}

// A walker's capsule stepped in 1 cm moves past a turned, banknote-thin box, at every
// height and heading: it overlaps exactly where some point of its core lies closer to the
// box than its radius (sampled finely here), so a quick rejection never drops a touch.
TEST(ShapeContactTest, ACapsuleSweptPastATurnedThinBoxOverlapsWhereItsCoreComesWithinItsRadius) {
    const WorldShape note = Box({0.0f, 0.03f, 0.0f}, {0.25f, 0.03f, 0.13f}, {0, 37, 0});
    constexpr float kRadius = 0.3f;
    // Counted so that the sweep can't pass by being one-sided: the checks at the end demand over
    // 100 cases of each answer.
    int overlaps = 0, checked = 0;
    // The walker is 1.7 m tall, the note fills y from 0 to 0.06. At -1.6 just the walker's top, at
    // 0.1, reaches the note; at 0.05 its foot dips 1 cm in; at 0.4 it passes clear above.
    for (const float height : {-1.6f, -0.2f, 0.0f, 0.05f, 0.4f})
        for (const float heading : {0.0f, 0.6f, 1.3f, 2.2f})
            for (int step = -100; step <= 100; ++step) {
                const float along = 0.01f * static_cast<float>(step);
                // The 0.12 shifts the path sideways in z, so the walker doesn't head straight
                // through the middle of the box.
                const Vector3 foot(along * std::cos(heading), height, along * std::sin(heading) + 0.12f);
                // The core runs from 0.3 to 1.4 m above the foot; the radius added at both ends
                // makes up the full 1.7 m.
                const WorldShape walker = Pill(foot + Vector3(0, kRadius, 0), foot + Vector3(0, 1.7f - kRadius, 0), kRadius);
                float nearest = 1e9f;
                // The 401 samples lie 2.75 mm apart on the 1.1 m core, so the nearest one is at
                // most about 1.4 mm from the true closest point. The result can be too large by no
                // more than that, which the 2 mm band skipped below covers.
                for (int k = 0; k <= 400; ++k)
                    nearest = std::min(nearest, BoxSignedDistance(note, glm::mix(walker.segmentA, walker.segmentB,
                                                                                 static_cast<float>(k) / 400.0f)));
                if (std::abs(nearest - kRadius) < 2e-3f) continue; // grazing: either answer is fair
                ++checked;
                // If the core enters the box the signed distance is negative, which is below the
                // radius too and so counts as overlap.
                const bool expected = nearest < kRadius;
                overlaps += expected ? 1 : 0;
                EXPECT_EQ(ShapesOverlap(walker, note), expected) << "height " << height << " heading " << heading
                                                                 << " along " << along;
                EXPECT_EQ(ShapesOverlap(note, walker), expected);
            }
    EXPECT_GT(overlaps, 100);
    EXPECT_GT(checked - overlaps, 100);
}

struct RayCase {
    const char* name;
    WorldShape shape;
    Vector3 origin;
    Vector3 direction;
    float expectedDistance; // < 0: no hit
    // Left at zero when the normal isn't compared, as for misses and for the turned box, which the
    // ray meets on an edge where two faces join.
    Vector3 expectedNormal;
};

// The test gives all rays a reach of 10, so the box at 50 is out of range. A ray starting inside a
// shape reports no hit. The turned box shows its edge to the ray, √2 nearer than its centre: 5 -
// 1.414 = 3.586. The grazing ray passes 1.01 from the centre of a ball of radius 1.
const RayCase kRayCases[] = {
    {"BoxFace", Box({0, 0, 5}, {1, 1, 1}), {0, 0, 0}, {0, 0, 1}, 4.0f, {0, 0, -1}},
    {"BoxMissed", Box({0, 0, 5}, {1, 1, 1}), {0, 2, 0}, {0, 0, 1}, -1.0f, {}},
    {"BoxBehind", Box({0, 0, -5}, {1, 1, 1}), {0, 0, 0}, {0, 0, 1}, -1.0f, {}},
    {"FromInsideBox", Box({0, 0, 0}, {1, 1, 1}), {0, 0, 0}, {0, 0, 1}, -1.0f, {}},
    {"BoxBeyondReach", Box({0, 0, 50}, {1, 1, 1}), {0, 0, 0}, {0, 0, 1}, -1.0f, {}},
    {"TurnedBox", Box({5, 0, 0}, {1, 1, 1}, {0, 45, 0}), {0, 0, 0}, {1, 0, 0}, 5.0f - std::sqrt(2.0f), {}},
    {"Ball", Ball({0, 5, 0}, 1.0f), {0, 0, 0}, {0, 1, 0}, 4.0f, {0, -1, 0}},
    {"BallGrazedApart", Ball({1.01f, 5, 0}, 1.0f), {0, 0, 0}, {0, 1, 0}, -1.0f, {}},
    {"CapsuleSide", Pill({3, -1, 0}, {3, 1, 0}, 0.5f), {0, 0.5f, 0}, {1, 0, 0}, 2.5f, {-1, 0, 0}},
    {"CapsuleEndOn", Pill({0, 3, 0}, {0, 5, 0}, 0.5f), {0, 0, 0}, {0, 1, 0}, 2.5f, {0, -1, 0}},
    {"FromInsideCapsule", Pill({0, -1, 0}, {0, 1, 0}, 0.5f), {0, 0, 0}, {1, 0, 0}, -1.0f, {}},
};

class ShapeRayTest : public ::testing::TestWithParam<RayCase> {};

TEST_P(ShapeRayTest, EntryDistanceAndNormal) {
    const RayCase& c = GetParam();
    // The direction is normalised so that the distance comes out in the same units as the shapes.
    const auto hit = RaycastShape(c.shape, c.origin, glm::normalize(c.direction), 10.0f);
    if (c.expectedDistance < 0.0f) {
        EXPECT_FALSE(hit);
        return;
    }
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, c.expectedDistance, 1e-4f);
    if (c.expectedNormal != Vector3(0.0f)) {
        EXPECT_NEAR(glm::dot(hit->normal, c.expectedNormal), 1.0f, 1e-4f);
    }
    // Checked for all hits, also those without an expected normal: the surface must face the
    // incoming ray. Only the sign matters, so the direction needn't have length 1.
    EXPECT_LT(glm::dot(hit->normal, c.direction), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Table, ShapeRayTest, ::testing::ValuesIn(kRayCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
