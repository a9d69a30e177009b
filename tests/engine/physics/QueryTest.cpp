/*
 * Checks the physics world's raycasts and sphere overlaps against a fixed row of three colliders
 * along the z axis. Most rays start at z = -2 and look along +z, so the filters for triggers,
 * layers, enabled state and distance decide which collider is reported first. No test ticks the
 * world: queries must answer from the scene as it stands at the call, including moves, layer
 * changes and new bodies made just before.
 */
#include "PhysicsFixture.h"

#include "engine/core/Log.h"

namespace {

// The members are built in the order written, near, far, zone, after the base fixture has made the
// scene. The overlap test depends on that creation order.
class QueryTest : public PhysicsFixture {
protected:
    // Three things along +z: a near ball, a far box, and a trigger volume between them.
    SphereCollider* near = MakeBall("Near", Vector3(0, 0, 3), 0.5f);
    BoxCollider* far = MakeBox("Far", Vector3(0, 0, 8));
    BoxCollider* zone = MakeBoxTrigger("Zone", Vector3(0, 0, 1), Vector3(1.0f));

    SphereCollider* MakeBall(const std::string& name, const Vector3& at, float r) {
        auto* s = Make(name, at)->AddComponent<SphereCollider>();
        s->radius = r;
        return s;
    }
    BoxCollider* MakeBox(const std::string& name, const Vector3& at) {
        return Make(name, at)->AddComponent<BoxCollider>();
    }
};

TEST_F(QueryTest, RaycastHitsTheNearestCollider) {
    const auto hit =
        physics.Raycast(Vector3(0, 0, -2), Vector3(0, 0, 1), 100.0f, PhysicsWorld::AllLayers, TriggerQuery::Ignore);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, near);
    // The ball's front is at 3 - 0.5 = 2.5, which is 4.5 from the start at z = -2.
    EXPECT_NEAR(hit->distance, 4.5f, 1e-4f);
    EXPECT_NEAR(hit->point.z, 2.5f, 1e-4f);
    EXPECT_EQ(hit->rigidbody, nullptr);
}

TEST_F(QueryTest, RaycastSeesTriggersUnlessToldNot) {
    // The defaults take in triggers: the zone spans z from 0.5 to 1.5 and so comes before the
    // ball.
    const auto hit = physics.Raycast(Vector3(0, 0, -2), Vector3(0, 0, 1));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, zone);
}

TEST_F(QueryTest, RaycastSkipsLayersOutsideTheMaskAndSwitchedOffColliders) {
    near->GetGameObject().SetLayer(8);
    // Bit n of the mask stands for layer n, so clearing bit 8 hides the ball and lets the ray
    // reach the box.
    const int allButEight = PhysicsWorld::AllLayers & ~(1 << 8);
    auto hit = physics.Raycast(Vector3(0, 0, -2), Vector3(0, 0, 1), 100.0f, allButEight, TriggerQuery::Ignore);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, far);
    hit = physics.Raycast(Vector3(0, 0, -2), Vector3(0, 0, 1), 100.0f, 1 << 8, TriggerQuery::Ignore);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, near);
    near->SetEnabled(false);
    hit = physics.Raycast(Vector3(0, 0, -2), Vector3(0, 0, 1), 100.0f, 1 << 8, TriggerQuery::Ignore);
    EXPECT_FALSE(hit);
}

TEST_F(QueryTest, RaycastStopsAtMaxDistanceAndNamesTheBody) {
    // A reach of 4 ends at z = 2, half a metre short of the ball.
    EXPECT_FALSE(
        physics.Raycast(Vector3(0, 0, -2), Vector3(0, 0, 1), 4.0f, PhysicsWorld::AllLayers, TriggerQuery::Ignore));
    auto* body = far->GetGameObject().AddComponent<Rigidbody>();
    // Shot from the other side, so that the box comes first. The normal points back towards the
    // ray's start, along +z.
    const auto hit = physics.Raycast(Vector3(0, 0, 10), Vector3(0, 0, -1));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, far);
    EXPECT_EQ(hit->rigidbody, body);
    EXPECT_NEAR(glm::dot(hit->normal, Vector3(0, 0, 1)), 1.0f, 1e-5f);
}

TEST_F(QueryTest, RaycastRefusesAZeroDirectionWithAMessage) {
    LogCapture log;
    EXPECT_FALSE(physics.Raycast(Vector3(0), Vector3(0)));
    EXPECT_TRUE(log.Contains("Raycast: the direction has no length"));
}

TEST_F(QueryTest, OverlapSphereListsWhatItTouchesInCreationOrder) {
    // The sphere covers z from 0.8 to 3.2 on the axis, touching the zone (up to 1.5) and the ball
    // (from 2.5) but not the far box.
    EXPECT_EQ(physics.OverlapSphere(Vector3(0, 0, 2), 1.2f), (std::vector<Collider*>{near, zone}));
    EXPECT_EQ(physics.OverlapSphere(Vector3(0, 0, 2), 1.2f, PhysicsWorld::AllLayers, TriggerQuery::Ignore),
              (std::vector<Collider*>{near}));
    EXPECT_TRUE(physics.OverlapSphere(Vector3(0, 5, 0), 1.0f).empty());
}

TEST_F(QueryTest, QueriesSeeObjectsMovedThisFrame) {
    // Moved without a tick: the ray along the old line must already miss the ball.
    near->GetTransform().SetPosition(Vector3(0, 20, 3));
    const auto hit =
        physics.Raycast(Vector3(0, 0, -2), Vector3(0, 0, 1), 100.0f, PhysicsWorld::AllLayers, TriggerQuery::Ignore);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, far);
}

} // namespace
