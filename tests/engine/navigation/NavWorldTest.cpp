#include "engine/navigation/NavWorld.h"
#include "engine/core/Log.h"
#include "engine/navigation/NavCrowd.h"
#include "tests/engine/navigation/NavFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <optional>

using namespace navfixture;

// Every heap allocation this test binary makes, for the tests that must make none.
namespace {
std::atomic<long> gAllocations{0};
}
void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Ten seconds of walking: every route in the fixture is well under 35 m at 3.5 m/s.
constexpr int kMaxSteps = 600;

class NavWorldTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(world.Rebuild(Room())); }
    NavWorld world;
};

// True when the step from a to b passes through the wall rather than the gap.
bool CrossesWall(glm::vec3 a, glm::vec3 b) {
    const bool switchedSide = (a.x < kWallX) != (b.x < kWallX);
    return switchedSide && std::min(a.z, b.z) < kGapStartZ;
}

} // namespace

TEST_F(NavWorldTest, AnAgentWalksAroundTheWallAndArrives) {
    struct Case {
        const char* what;
        glm::vec3 start, target;
        float stoppingDistance;
    };
    const Case cases[] = {
        {"west to east", {-5, 0, -3}, {5, 0, -3}, 0.5f},
        {"east to west, stopping at the point", {6, 0, -4}, {-6, 0, -4}, 0.0f},
        {"same side, straight", {-8, 0, -3}, {-2, 0, 3}, 0.2f},
    };
    for (const Case& c : cases) {
        const NavAgentHandle agent = world.AddAgent(c.start, Walker(c.stoppingDistance));
        ASSERT_TRUE(world.SetDestination(agent, c.target)) << c.what;
        EXPECT_TRUE(world.PathPending(agent)) << c.what;
        EXPECT_GT(world.RemainingDistance(agent), c.stoppingDistance) << c.what << ": no false arrival while pending";
        glm::vec3 previous = world.Position(agent);
        bool crossed = false;
        const int steps = WalkUntilArrived(world, agent, kMaxSteps, [&] {
            const glm::vec3 now = world.Position(agent);
            crossed = crossed || CrossesWall(previous, now);
            previous = now;
        });
        EXPECT_GT(steps, 0) << c.what << ": still " << world.RemainingDistance(agent) << " m to go";
        EXPECT_FALSE(crossed) << c.what;
        EXPECT_TRUE(world.HasPath(agent)) << c.what;
        EXPECT_LE(glm::distance(world.Position(agent), c.target), c.stoppingDistance + 0.1f) << c.what;
        // Once arrived it brakes and stays.
        for (int i = 0; i < 60; ++i) world.Update(kStep);
        EXPECT_LT(glm::length(world.Velocity(agent)), 0.05f) << c.what;
        EXPECT_TRUE(Arrived(world, agent)) << c.what;
        world.RemoveAgent(agent);
    }
}

TEST_F(NavWorldTest, TheWalkAroundTheWallIsLongerThanTheStraightLine) {
    const NavAgentHandle agent = world.AddAgent({-5, 0, -3}, Walker());
    ASSERT_TRUE(world.SetDestination(agent, {5, 0, -3}));
    world.Update(kStep);
    ASSERT_FALSE(world.PathPending(agent));
    // Up to the gap (z >= 2.3) and back down on both sides: over 2 * 5.3 m of detour.
    EXPECT_GT(world.RemainingDistance(agent), 14.0f);
    const std::vector<glm::vec3> path = world.FindPath({-5, 0, -3}, {5, 0, -3});
    ASSERT_GE(path.size(), 3u);
    for (size_t i = 1; i < path.size(); ++i) EXPECT_FALSE(CrossesWall(path[i - 1], path[i])) << "leg " << i;
    EXPECT_NEAR(glm::distance(path.back(), glm::vec3(5, 0, -3)), 0.0f, 0.05f);
}

TEST_F(NavWorldTest, APathIntoAKeptListIsTheSameWalkAndKeepsTheListsRoom) {
    struct Case {
        const char* what;
        glm::vec3 from, to;
    };
    const Case cases[] = {
        {"around the wall", {-5, 0, -3}, {5, 0, -3}},
        {"same side, shorter", {-8, 0, -3}, {-2, 0, 3}},
        {"to the island, not connected", {-5, 0, -3}, {30, 0, 0}},
        {"around the wall again", {5, 0, -4}, {-5, 0, -4}},
    };
    std::vector<glm::vec3> kept;
    kept.reserve(16);
    const glm::vec3* room = kept.data();
    for (const Case& c : cases) {
        kept.emplace_back(99.0f); // whatever the list held before is gone
        world.FindPath(c.from, c.to, kept);
        EXPECT_EQ(kept, world.FindPath(c.from, c.to)) << c.what;
        EXPECT_EQ(kept.data(), room) << c.what << ": planned into the list's own room";
    }
}

namespace {

// A 24 x 10 m hall crossed by four walls whose 3 m gaps alternate north and south, so a walk
// from end to end bends eight times: far more than the few corners the crowd looks ahead.
// With a pillar, a pillar in the last stretch.
NavMeshGeometry Serpentine(bool withPillar = false) {
    NavMeshGeometry geometry;
    geometry.AddWalkableBox(Slab({0.0f, 0.0f, 0.0f}, 12.0f, 5.0f));
    const float wallsX[] = {-6.0f, -2.0f, 2.0f, 6.0f};
    for (int i = 0; i < 4; ++i) {
        const bool gapNorth = i % 2 == 0;
        NavBox wall;
        wall.center = {wallsX[i], 1.25f, gapNorth ? -1.5f : 1.5f};
        wall.halfExtents = {0.1f, 1.25f, 3.5f};
        geometry.AddObstacleBox(wall);
    }
    if (withPillar) {
        NavBox pillar;
        pillar.center = {8.0f, 1.25f, -3.1f};
        pillar.halfExtents = {0.4f, 1.25f, 0.4f};
        geometry.AddObstacleBox(pillar);
    }
    return geometry;
}

float PolylineLength(glm::vec3 from, const std::vector<glm::vec3>& corners) {
    float length = 0.0f;
    for (const glm::vec3& corner : corners) {
        length += glm::distance(from, corner);
        from = corner;
    }
    return length;
}

} // namespace

// The remaining distance is kept between steps rather than walked again; it must still be what
// a path planned from scratch from where the agent stands gives, bend after bend, after a new
// destination and after a rebuild, and the agent must arrive as it did.
TEST(NavWorldRemaining, EqualsAFreshPathAlongAWalkAtEveryBendAfterARepathAndARebuild) {
    NavWorld world;
    ASSERT_TRUE(world.Rebuild(Serpentine()));
    const NavAgentHandle agent = world.AddAgent({-10, 0, -4}, Walker());
    // East with every bend ahead, turned back west part way, then east again to the far
    // corner, the mesh changing under it on the way.
    ASSERT_TRUE(world.SetDestination(agent, {10, 0, 4}));
    float worst = 0.0f;
    int compared = 0, comparedManyBends = 0, leg = 0, legStep = 0;
    bool arrived = false;
    for (int step = 0; step < 3000 && !arrived; ++step, ++legStep) {
        if (leg == 0 && legStep == 120) {
            ASSERT_TRUE(world.SetDestination(agent, {-10, 0, -4})) << "back west";
            ++leg, legStep = 0;
        }
        if (leg == 2 && legStep == 200) {
            ASSERT_TRUE(world.Rebuild(Serpentine(true))) << "a pillar appears ahead";
        }
        world.Update(kStep);
        if (Arrived(world, agent)) {
            if (leg == 2) {
                arrived = true;
                continue;
            }
            ASSERT_EQ(leg, 1) << "arrived west before being turned back";
            ASSERT_TRUE(world.SetDestination(agent, {10, 0, -4})) << "east again";
            ++leg, legStep = 0;
        }
        if (world.PathPending(agent)) continue;
        const std::vector<glm::vec3> fresh = world.FindPath(world.Position(agent), world.Destination(agent));
        ASSERT_FALSE(fresh.empty()) << "step " << step;
        const float expected = PolylineLength(world.Position(agent), fresh);
        const float error = std::abs(world.RemainingDistance(agent) - expected);
        worst = std::max(worst, error);
        EXPECT_LT(error, 0.08f) << "step " << step << ": kept " << world.RemainingDistance(agent) << " m, fresh "
                                << expected << " m over " << fresh.size() << " corners";
        ++compared;
        if (fresh.size() > 5) ++comparedManyBends;
    }
    EXPECT_TRUE(arrived);
    EXPECT_LE(glm::distance(world.Position(agent), glm::vec3(10, 0, -4)), Walker().stoppingDistance + 0.1f);
    EXPECT_GT(comparedManyBends, 200) << "most of the walk has bends beyond the crowd's corners";
    EXPECT_GT(compared, comparedManyBends);
    RecordProperty("worst_error_mm", static_cast<int>(worst * 1000.0f));
}

// The world looks for the nearest floor in a narrow column first; over a grid of points on,
// above, below, beside and away from the hall's floor, its walls and a raised stage (whose
// top lies nearer to points beside it than the floor straight below them) it must give what
// the crowd's own search of the whole box gives.
TEST(NavWorldNearest, ANarrowSearchFirstGivesWhatTheWholeBoxGives) {
    NavWorld world;
    NavMeshGeometry geometry = Serpentine(true);
    geometry.AddWalkableBox(Slab({-9.0f, 1.2f, 0.0f}, 1.5f, 1.5f));
    ASSERT_TRUE(world.Rebuild(geometry));
    const std::unique_ptr<INavCrowd> crowd = MakeNavCrowd(NavWorldSettings{});
    ASSERT_TRUE(crowd->Attach(world.Mesh()));
    constexpr float kSnap = 3.0f; // metres, the bot's and the floor guide's
    int onFloor = 0, offFloor = 0;
    for (float y : {0.0f, 0.3f, 1.4f, 2.0f, -0.8f})
        for (float x = -15.0f; x <= 15.0f; x += 0.37f)
            for (float z = -8.0f; z <= 8.0f; z += 0.41f) {
                const glm::vec3 point{x, y, z};
                glm::vec3 expected{0.0f};
                const bool found =
                    crowd->Nearest(point, glm::vec3{kSnap}, expected) != 0 && glm::distance(point, expected) <= kSnap;
                const std::optional<glm::vec3> got = world.SamplePosition(point, kSnap);
                ASSERT_EQ(got.has_value(), found) << x << ", " << y << ", " << z;
                if (!found) continue;
                EXPECT_EQ(*got, expected) << x << ", " << y << ", " << z;
                ++(glm::distance(point, expected) < 0.5f ? onFloor : offFloor);
            }
    EXPECT_GT(onFloor, 1000) << "points the column answers";
    EXPECT_GT(offFloor, 1000) << "points only the whole box answers";
}

TEST_F(NavWorldTest, AVelocityDrivenAgentStaysOnTheMesh) {
    struct Case {
        const char* what;
        glm::vec3 start, velocity;
    };
    const Case cases[] = {
        {"into the wall", {-2, 0, -3}, {3, 0, 0}},
        {"into the wall at a slant", {-2, 0, -1}, {3, 0, -1}},
        {"off the south edge", {5, 0, -3}, {0, 0, -4}},
        {"off the west corner", {-8, 0, 3}, {-3, 0, 3}},
    };
    for (const Case& c : cases) {
        NavAgentParams params = Walker();
        params.acceleration = 100.0f; // the player turns on a coin
        const NavAgentHandle agent = world.AddAgent(c.start, params);
        world.SetVelocity(agent, c.velocity);
        for (int step = 0; step < 300; ++step) {
            const glm::vec3 before = world.Position(agent);
            world.Update(kStep);
            const glm::vec3 now = world.Position(agent);
            ASSERT_TRUE(world.IsOnMesh(agent)) << c.what << " at step " << step;
            ASSERT_TRUE(world.IsOnMesh(now, 0.1f)) << c.what << " at step " << step;
            ASSERT_FALSE(CrossesWall(before, now)) << c.what << " at step " << step;
        }
        EXPECT_FALSE(world.HasPath(agent));
        EXPECT_EQ(world.RemainingDistance(agent), 0.0f);
        world.RemoveAgent(agent);
    }
}

TEST_F(NavWorldTest, AVelocityMovesTheAgentAtThatSpeed) {
    NavAgentParams params = Walker();
    params.acceleration = 100.0f;
    const NavAgentHandle agent = world.AddAgent({-8, 0, 0}, params);
    world.SetVelocity(agent, {2, 0, 0});
    for (int step = 0; step < 60; ++step) world.Update(kStep);
    EXPECT_NEAR(world.Position(agent).x, -6.0f, 0.1f);
    EXPECT_NEAR(world.Velocity(agent).x, 2.0f, 0.01f);
    EXPECT_NEAR(world.Yaw(agent), 90.0f, 1.0f);
    world.SetVelocity(agent, glm::vec3{0.0f});
    for (int step = 0; step < 10; ++step) world.Update(kStep);
    EXPECT_LT(glm::length(world.Velocity(agent)), 0.01f);
}

TEST_F(NavWorldTest, ADestinationOffTheMeshGoesToTheNearestReachablePoint) {
    struct Case {
        const char* what;
        glm::vec3 target, expected;
    };
    const Case cases[] = {
        {"past the north edge", {-5, 0, 6}, {-5, 0, 4.7f}},
        {"inside the wall", {kWallX - 0.05f, 0.5f, -3}, {kWallX - 0.4f, 0, -3}},
        {"above the floor", {-6, 1.5f, 0}, {-6, 0, 0}},
    };
    for (const Case& c : cases) {
        const NavAgentHandle agent = world.AddAgent({-8, 0, -3}, Walker(0.0f));
        ASSERT_TRUE(world.SetDestination(agent, c.target)) << c.what;
        EXPECT_NEAR(glm::distance(world.Destination(agent), c.expected), 0.0f, 0.15f) << c.what;
        EXPECT_GT(WalkUntilArrived(world, agent, kMaxSteps, [] {}), 0) << c.what;
        EXPECT_NEAR(glm::distance(world.Position(agent), c.expected), 0.0f, 0.2f) << c.what;
        world.RemoveAgent(agent);
    }
}

TEST_F(NavWorldTest, AnUnreachableDestinationLeavesTheAgentStoppedWithOneLine) {
    struct Case {
        const char* what;
        glm::vec3 target;
        const char* reason;
    };
    const Case cases[] = {
        {"disconnected island", {30, 0, 0}, "not connected"},
        {"nothing near", {0, 0, 60}, "no walkable point near"},
    };
    for (const Case& c : cases) {
        const NavAgentHandle agent = world.AddAgent({-5, 0, -3}, Walker());
        ASSERT_TRUE(world.SetDestination(agent, {-8, 0, 3}));
        for (int step = 0; step < 30; ++step) world.Update(kStep);
        LogCapture log;
        EXPECT_FALSE(world.SetDestination(agent, c.target)) << c.what;
        for (int step = 0; step < 120; ++step) world.Update(kStep);
        ASSERT_EQ(log.Lines().size(), 1u) << c.what;
        EXPECT_TRUE(log.Contains(c.reason)) << c.what << ": " << log.Lines()[0];
        EXPECT_FALSE(world.HasPath(agent)) << c.what;
        EXPECT_FALSE(world.PathPending(agent)) << c.what;
        EXPECT_LT(glm::length(world.Velocity(agent)), 0.01f) << c.what;
        world.RemoveAgent(agent);
    }
}

TEST_F(NavWorldTest, ANewFloorIsReachableOnlyAfterARebuild) {
    const NavAgentHandle agent = world.AddAgent({5, 0, 0}, Walker());
    {
        LogCapture log;
        EXPECT_FALSE(world.SetDestination(agent, {13, 0, 0}));
        EXPECT_EQ(log.Lines().size(), 1u);
    }
    EXPECT_TRUE(world.FindPath({5, 0, 0}, {13, 0, 0}).empty());

    ASSERT_TRUE(world.Rebuild(Room(true)));
    EXPECT_FALSE(world.FindPath({5, 0, 0}, {13, 0, 0}).empty());
    ASSERT_TRUE(world.SetDestination(agent, {13, 0, 0}));
    EXPECT_GT(WalkUntilArrived(world, agent, kMaxSteps, [] {}), 0);
    EXPECT_NEAR(world.Position(agent).x, 13.0f, 0.25f);
}

TEST_F(NavWorldTest, AgentsKeepWalkingAcrossARebuild) {
    const NavAgentHandle walker = world.AddAgent({-5, 0, -3}, Walker());
    const NavAgentHandle driven = world.AddAgent({-8, 0, 4}, Walker());
    const NavAgentHandle idle = world.AddAgent({8, 0, -4}, Walker());
    ASSERT_TRUE(world.SetDestination(walker, {5, 0, -3}));
    world.SetVelocity(driven, {1, 0, 0});
    for (int step = 0; step < 60; ++step) world.Update(kStep);
    const glm::vec3 walkerBefore = world.Position(walker);
    const glm::vec3 drivenBefore = world.Position(driven);

    ASSERT_TRUE(world.Rebuild(Room(true)));
    EXPECT_NEAR(glm::distance(world.Position(walker), walkerBefore), 0.0f, 0.05f);
    EXPECT_NEAR(glm::distance(world.Position(driven), drivenBefore), 0.0f, 0.05f);
    EXPECT_TRUE(world.HasPath(walker));
    EXPECT_GT(WalkUntilArrived(world, walker, kMaxSteps, [] {}), 0);
    EXPECT_GT(world.Position(driven).x, drivenBefore.x + 1.0f);
    EXPECT_FALSE(world.HasPath(idle));
    EXPECT_NEAR(glm::distance(world.Position(idle), glm::vec3(8, 0, -4)), 0.0f, 0.05f);
}

TEST_F(NavWorldTest, AnAgentWhoseFloorVanishesIsMovedToTheNearestFloorOrWaitsOffTheMesh) {
    const NavAgentHandle nearEdge = world.AddAgent({11, 0, 0}, Walker());
    const NavAgentHandle farOut = world.AddAgent({30, 0, 0}, Walker());
    ASSERT_TRUE(world.Rebuild(Room(true)));
    world.Warp(nearEdge, {11, 0, 0});
    ASSERT_TRUE(world.IsOnMesh(nearEdge));
    ASSERT_TRUE(world.IsOnMesh(farOut));

    // The annex and the island go away again.
    ASSERT_TRUE(world.Rebuild(Room(false, false)));
    EXPECT_TRUE(world.IsOnMesh(nearEdge));
    EXPECT_NEAR(world.Position(nearEdge).x, 9.7f, 0.15f);
    EXPECT_FALSE(world.IsOnMesh(farOut));
    LogCapture log;
    EXPECT_FALSE(world.SetDestination(farOut, {0, 0, 3}));
    EXPECT_TRUE(log.Contains("off the navigation mesh"));
    const glm::vec3 stranded = world.Position(farOut);
    world.Update(kStep);
    EXPECT_EQ(world.Position(farOut), stranded);

    // A later floor under it puts it back to work.
    ASSERT_TRUE(world.Rebuild(Room(false, true)));
    EXPECT_TRUE(world.IsOnMesh(farOut));
}

TEST_F(NavWorldTest, TwoAgentsWalkingThroughEachOtherKeepApart) {
    const NavAgentHandle a = world.AddAgent({2, 0, -2}, Walker());
    const NavAgentHandle b = world.AddAgent({8, 0, -2}, Walker());
    ASSERT_TRUE(world.SetDestination(a, {8, 0, -2}));
    ASSERT_TRUE(world.SetDestination(b, {2, 0, -2}));
    float closest = 100.0f;
    int bothArrivedAt = -1;
    for (int step = 0; step < kMaxSteps && bothArrivedAt < 0; ++step) {
        world.Update(kStep);
        closest = std::min(closest, glm::distance(world.Position(a), world.Position(b)));
        if (Arrived(world, a) && Arrived(world, b)) bothArrivedAt = step;
    }
    // Two radii of 0.3 m; the crowd resolves overlap softly, so allow a little.
    EXPECT_GT(closest, 0.5f);
    EXPECT_GT(bothArrivedAt, 0);
}

// Agents that neither avoid nor keep apart (the player's stick, one standing still) look for
// neighbours only as far as an overlap reaches; running into one must still push, not pass.
TEST_F(NavWorldTest, AnAgentRunIntoStandsItsGroundOrIsPushedButIsNeverWalkedThrough) {
    struct Case {
        const char* what;
        bool runnerByStick; // else walking to a destination through the other
        bool standerIdle;   // else arrived at a destination of its own
    };
    const Case cases[] = {
        {"stick into one standing idle", true, true},
        {"stick into one arrived", true, false},
        {"walker into one standing idle", false, true},
    };
    for (const Case& c : cases) {
        NavWorld w;
        ASSERT_TRUE(w.Rebuild(Room()));
        NavAgentParams runnerParams = Walker();
        runnerParams.radius = 0.35f;
        runnerParams.speed = 8.0f; // the player's
        runnerParams.acceleration = 1000.0f;
        const NavAgentHandle runner = w.AddAgent({2, 0, -2}, runnerParams);
        const NavAgentHandle stander = w.AddAgent({6, 0, -2}, Walker());
        if (!c.standerIdle) {
            ASSERT_TRUE(w.SetDestination(stander, {6, 0, -2}));
        }
        if (c.runnerByStick) {
            w.SetVelocity(runner, {8, 0, 0});
        } else {
            ASSERT_TRUE(w.SetDestination(runner, {9, 0, -2}));
        }
        float closest = 100.0f;
        for (int step = 0; step < 90; ++step) {
            w.Update(kStep);
            closest = std::min(closest, glm::distance(w.Position(runner), w.Position(stander)));
        }
        // Radii 0.35 and 0.3: the crowd resolves an overlap over a few steps, so some is allowed.
        EXPECT_GT(closest, 0.45f) << c.what;
    }
}

// A walker avoids only those who are near it or on a course to come near it; one who stands
// well off its line or walks away from it leaves its walk exactly as it is when alone, and
// one standing in its way is still walked around.
TEST(NavWorldNobodyInTheWay, OnlyThoseWhoCanMeetAWalkerChangeItsWalk) {
    struct Case {
        const char* what;
        glm::vec3 otherStart;
        std::optional<glm::vec3> otherDestination; // idle without one
        bool inTheWay;
    };
    const Case cases[] = {
        {"standing 2.5 m off its line", {6.0f, 0.0f, 2.5f}, std::nullopt, false},
        {"walking away behind it", {2.5f, 0.0f, 0.0f}, glm::vec3{0.8f, 0.0f, 0.0f}, false},
        {"standing in its way", {6.5f, 0.0f, 0.0f}, std::nullopt, true},
    };
    const glm::vec3 start{4.0f, 0.0f, 0.0f};
    const glm::vec3 end{9.0f, 0.0f, 0.0f};
    const auto walk = [&](const Case* c, float& closest) {
        NavWorld w;
        EXPECT_TRUE(w.Rebuild(Room()));
        const NavAgentHandle walker = w.AddAgent(start, Walker());
        NavAgentHandle other;
        if (c) {
            other = w.AddAgent(c->otherStart, Walker());
            if (c->otherDestination) {
                EXPECT_TRUE(w.SetDestination(other, *c->otherDestination));
            }
        }
        EXPECT_TRUE(w.SetDestination(walker, end));
        std::vector<glm::vec3> path;
        closest = 100.0f;
        for (int step = 0; step < 300; ++step) {
            w.Update(kStep);
            path.push_back(w.Position(walker));
            if (c) closest = std::min(closest, glm::distance(path.back(), w.Position(other)));
        }
        EXPECT_TRUE(Arrived(w, walker)) << (c ? c->what : "alone");
        return path;
    };
    float unused = 0.0f;
    const std::vector<glm::vec3> alone = walk(nullptr, unused);
    for (const Case& c : cases) {
        float closest = 0.0f;
        const std::vector<glm::vec3> path = walk(&c, closest);
        float apart = 0.0f;
        for (size_t i = 0; i < path.size(); ++i) apart = std::max(apart, glm::distance(path[i], alone[i]));
        if (c.inTheWay) {
            EXPECT_GT(apart, 0.3f) << c.what;
            EXPECT_GT(closest, 0.5f) << c.what;
        } else {
            EXPECT_LT(apart, 1e-4f) << c.what;
        }
    }
}

TEST_F(NavWorldTest, TheSameCallsGiveTheSamePositions) {
    const auto run = [] {
        NavWorld w;
        w.Rebuild(Room());
        std::vector<NavAgentHandle> agents;
        for (int i = 0; i < 6; ++i) {
            agents.push_back(w.AddAgent({-8.0f + static_cast<float>(i) * 0.7f, 0, -4}, Walker()));
            w.SetDestination(agents.back(), {8.0f - static_cast<float>(i) * 0.7f, 0, -4});
        }
        for (int step = 0; step < 240; ++step) {
            if (step == 100) w.Rebuild(Room(true));
            w.Update(kStep);
        }
        std::vector<glm::vec3> out;
        out.reserve(agents.size());
        for (NavAgentHandle agent : agents) out.push_back(w.Position(agent));
        return out;
    };
    EXPECT_EQ(run(), run());
}

TEST_F(NavWorldTest, StaleHandlesAreReportedNotFollowed) {
    const NavAgentHandle agent = world.AddAgent({-5, 0, -3}, Walker());
    world.RemoveAgent(agent);
    LogCapture log;
    EXPECT_FALSE(world.SetDestination(agent, {5, 0, -3}));
    world.SetVelocity(agent, {1, 0, 0});
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_FALSE(world.HasAgent(agent));
    EXPECT_EQ(world.RemainingDistance(agent), 0.0f);
    const NavAgentHandle next = world.AddAgent({-5, 0, -3}, Walker());
    EXPECT_NE(next, agent);
}

TEST_F(NavWorldTest, AgentsComingAndGoingKeepTheirOwnHandlesAndTakeNoMemory) {
    // Patients switch their agent on for every walk and off again at its end, so agents come
    // and go from the middle of the list all day.
    const auto at = [](int i) {
        const int row = i / 8;
        return glm::vec3{-8.0f + static_cast<float>(i % 8), 0.0f, -4.0f + static_cast<float>(row)};
    };
    std::vector<NavAgentHandle> live;
    std::vector<int> spot;
    live.reserve(64);
    spot.reserve(64);
    const auto churn = [&](int round) {
        for (int i = 0; i < 24; ++i) {
            live.push_back(world.AddAgent(at(i), Walker()));
            spot.push_back(i);
        }
        // Every third, the first and the last.
        const size_t count = live.size();
        for (size_t i = count; i-- > 0;)
            if (i % 3 == static_cast<size_t>(round) % 3 || i == 0 || i + 1 == count) {
                world.RemoveAgent(live[i]);
                live.erase(live.begin() + static_cast<std::ptrdiff_t>(i));
                spot.erase(spot.begin() + static_cast<std::ptrdiff_t>(i));
            }
    };
    churn(0);
    for (int round = 1; round < 4; ++round) churn(round);
    const long before = gAllocations.load();
    for (int round = 4; round < 40; ++round) {
        churn(round);
        while (live.size() > 40) {
            world.RemoveAgent(live.front());
            live.erase(live.begin());
            spot.erase(spot.begin());
        }
    }
    EXPECT_EQ(gAllocations.load() - before, 0);
    for (size_t i = 0; i < live.size(); ++i) {
        ASSERT_TRUE(world.HasAgent(live[i]));
        EXPECT_LT(glm::distance(world.Position(live[i]), at(spot[i])), 0.05f) << "agent " << live[i].id;
    }
}

TEST_F(NavWorldTest, NonFiniteVectorsAreRefusedAndTheAgentCarriesOn) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const glm::vec3 bad{nan, 0.0f, 0.0f};
    const NavAgentHandle agent = world.AddAgent({-5, 0, -3}, Walker());
    ASSERT_TRUE(world.SetDestination(agent, {-8, 0, 3}));
    LogCapture log;
    EXPECT_FALSE(world.AddAgent(bad, Walker()).IsValid());
    EXPECT_FALSE(world.SetDestination(agent, bad));
    world.SetVelocity(agent, bad);
    world.Warp(agent, bad);
    EXPECT_EQ(log.Lines().size(), 4u);
    EXPECT_GT(WalkUntilArrived(world, agent, kMaxSteps, [] {}), 0);
    const glm::vec3 p = world.Position(agent);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

// Settings that cannot make even an empty mesh (a designer's zero cell size): the world
// still answers, as a world with nothing walkable, and refuses every rebuild.
TEST(NavWorldWithBadSettings, AnswersAsNothingWalkableAndRefusesRebuilds) {
    NavWorldSettings settings;
    settings.mesh.cellSize = 0.0f;
    LogCapture log;
    NavWorld world(settings);
    EXPECT_EQ(world.Mesh().PolygonCount(), 0);
    EXPECT_FALSE(world.Rebuild(Room()));
    EXPECT_FALSE(world.SamplePosition({0, 0, 0}, 5.0f).has_value());
    EXPECT_TRUE(world.FindPath({-5, 0, -3}, {5, 0, -3}).empty());
    EXPECT_FALSE(world.IsOnMesh({0, 0, 0}, 1.0f));
    const NavAgentHandle agent = world.AddAgent({-5, 0, -3}, Walker());
    world.Update(1.0f / 60.0f); // nothing to step on, nothing to read
    if (agent.IsValid()) {
        EXPECT_FALSE(world.SetDestination(agent, {5, 0, -3}));
    }
    EXPECT_FALSE(log.Lines().empty());
}

// Walkers meeting head-on in a corridor see each other early enough to step aside and pass
// with room between them, rather than shouldering past on the crowd's overlap push alone
// (which leaves exactly their two radii, 0.6 m, between centres). This holds the crowd's
// settings: a neighbour range of 6 radii shoulders past, and avoidance with fewer samples
// (30 or 22 velocities instead of 45) stalls in the narrow corridor. A perfectly mirrored
// meeting (same speed, same line) stalls with the game's settings too, so each case has
// some difference, as every meeting in play does.
TEST(NavWorldHeadOn, WalkersMeetingInACorridorStepAsideAndBothArrive) {
    struct Case {
        const char* what;
        float width;          // metres of floor; the walkable part is a radius narrower each side
        float speedA, speedB; // metres per second: patients 2.25, staff 3
        float offset;         // metres A starts off the corridor's middle line
    };
    const Case cases[] = {
        {"narrow, patient and staff", 1.6f, 2.25f, 3.0f, 0.0f},
        {"narrow, two patients a little off line", 1.6f, 2.25f, 2.25f, 0.05f},
        {"a hospital corridor, patient and staff", 2.4f, 2.25f, 3.0f, 0.0f},
        {"a hospital corridor, two staff a little off line", 2.4f, 3.0f, 3.0f, 0.1f},
        {"a hall, two staff", 4.0f, 3.0f, 3.0f, 0.0f},
    };
    for (const Case& c : cases) {
        NavWorld w;
        NavMeshGeometry corridor;
        corridor.AddWalkableBox(Slab({0, 0, 0}, 12.0f, c.width * 0.5f));
        ASSERT_TRUE(w.Rebuild(corridor));
        NavAgentParams a = Walker(), b = Walker();
        a.speed = c.speedA;
        b.speed = c.speedB;
        a.acceleration = b.acceleration = 20.0f; // the game's walkers
        const NavAgentHandle left = w.AddAgent({-10, 0, c.offset}, a);
        const NavAgentHandle right = w.AddAgent({10, 0, 0}, b);
        ASSERT_TRUE(w.SetDestination(left, {10, 0, 0}));
        ASSERT_TRUE(w.SetDestination(right, {-10, 0, 0}));
        float closest = 100.0f;
        bool bothArrived = false;
        // 20 m at the slower speed takes under 9 s; a stall runs out the 15.
        for (int step = 0; step < 900 && !bothArrived; ++step) {
            w.Update(kStep);
            closest = std::min(closest, glm::distance(w.Position(left), w.Position(right)));
            bothArrived = Arrived(w, left) && Arrived(w, right);
        }
        EXPECT_TRUE(bothArrived) << c.what;
        EXPECT_GT(closest, 0.63f) << c.what;
    }
}
