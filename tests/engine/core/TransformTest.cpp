/*
 * Checks how transforms place objects in a hierarchy: world positions composed from local ones,
 * re-parenting, refused cycles, and an inactive parent's effect. The tests build small chains of
 * objects, change one link and compare the result with values worked out by hand or, for the world
 * matrix, with full matrix products. Two tests also watch the change count, which must rise on a
 * real change at or above a transform.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Each test gets its own world. world has to stay declared before scene, because members are
// initialised in declaration order.
class TransformTest : public ::testing::Test {
protected:
    World world;
    Scene& scene = world.GetScene();
};

TEST_F(TransformTest, WorldPlacementComposesParentTranslationRotationScale) {
    GameObject* parent = scene.CreateGameObject("parent");
    parent->GetTransform().SetPosition({10, 0, 0});
    parent->GetTransform().SetEulerAngles({0, 90, 0});
    parent->GetTransform().SetLocalScale({2, 2, 2});
    GameObject* child = scene.CreateGameObject("child", &parent->GetTransform());
    // The local offset (0,0,1) is scaled to (0,0,2), turned to (2,0,0) and then moved by the
    // parent's 10, which gives x = 12.
    child->GetTransform().SetLocalPosition({0, 0, 1});

    // Yaw +90 turns forward (+z) into +x; scale 2 doubles the offset.
    ExpectNear(child->GetTransform().Position(), {12, 0, 0});
    ExpectNear(child->GetTransform().Forward(), {1, 0, 0});
    // The way back undoes those steps in reverse: 12 - 10 = 2 along x, turned back onto z, halved
    // to 1.
    ExpectNear(parent->GetTransform().InverseTransformPoint({12, 0, 0}), {0, 0, 1});
}

TEST_F(TransformTest, ReparentingKeepsWorldPlacementOrLocalValues) {
    GameObject* a = scene.CreateGameObject("a");
    a->GetTransform().SetPosition({5, 0, 0});
    GameObject* item = scene.CreateGameObject("item");
    item->GetTransform().SetPosition({1, 2, 3});

    // With true the world position is held and the local one is worked out against the new parent:
    // 1 - 5 = -4 on x.
    item->GetTransform().SetParent(&a->GetTransform(), true);
    ExpectNear(item->GetTransform().Position(), {1, 2, 3});
    ExpectNear(item->GetTransform().LocalPosition(), {-4, 2, 3});

    GameObject* b = scene.CreateGameObject("b");
    b->GetTransform().SetPosition({0, 10, 0});
    // With false the local values are held, so the item jumps in the world: y becomes 10 + 2 = 12.
    item->GetTransform().SetParent(&b->GetTransform(), false);
    ExpectNear(item->GetTransform().LocalPosition(), {-4, 2, 3});
    ExpectNear(item->GetTransform().Position(), {-4, 12, 3});
}

// World placements are kept between reads: every change above a transform that was
// already read must show through, however deep, and count as a change of it.
TEST_F(TransformTest, AKeptWorldPlacementFollowsEveryChangeAboveIt) {
    GameObject* root = scene.CreateGameObject("root");
    GameObject* mid = scene.CreateGameObject("mid", &root->GetTransform());
    GameObject* leaf = scene.CreateGameObject("leaf", &mid->GetTransform());
    leaf->GetTransform().SetLocalPosition({0, 0, 1});
    Transform& t = leaf->GetTransform();
    ExpectNear(t.Position(), {0, 0, 1});

    struct Step {
        const char* what;
        std::function<void()> change;
        Vector3 expected;
    };
    GameObject* other = scene.CreateGameObject("other");
    other->GetTransform().SetPosition({0, 5, 0});
    // The steps build on one another, so their order matters. Root's move gives (3,0,1); mid's
    // turn makes the leaf's offset (1,0,0), so x = 4; root's scale doubles it, so x = 3 + 2 = 5.
    // Under other, mid keeps its turn but loses root's move and scale, giving (1,5,0), and the
    // last step doubles the offset to give (2,5,0).
    const std::vector<Step> steps = {
        {"root moved", [&] { root->GetTransform().SetPosition({3, 0, 0}); }, {3, 0, 1}},
        {"mid turned", [&] { mid->GetTransform().SetEulerAngles({0, 90, 0}); }, {4, 0, 0}},
        {"root scaled", [&] { root->GetTransform().SetLocalScale({2, 2, 2}); }, {5, 0, 0}},
        {"mid re-parented", [&] { mid->GetTransform().SetParent(&other->GetTransform(), false); }, {1, 5, 0}},
        {"leaf moved", [&] { t.SetLocalPosition({0, 0, 2}); }, {2, 5, 0}},
    };
    for (const Step& step : steps) {
        const auto before = t.ChangeCount();
        // Reading the middle first must not leave the leaf's kept placement behind.
        (void)mid->GetTransform().Position();
        step.change();
        // The count is checked before the leaf is read again, so a change above must show in it
        // without such a read.
        EXPECT_GT(t.ChangeCount(), before) << step.what;
        ExpectNear(t.Position(), step.expected);
        ExpectNear(t.TransformPoint({0, 0, 0}), step.expected);
    }
    const auto settled = t.ChangeCount();
    (void)t.Position();
    root->GetTransform().SetPosition({9, 9, 9}); // no longer above the leaf
    EXPECT_EQ(t.ChangeCount(), settled);
}

TEST_F(TransformTest, ParentingUnderOwnDescendantIsRefused) {
    GameObject* a = scene.CreateGameObject("a");
    GameObject* b = scene.CreateGameObject("b", &a->GetTransform());
    LogCapture log;
    // Accepting this would close a cycle, since b already hangs under a. The capture has to exist
    // before the call to catch the message.
    a->GetTransform().SetParent(&b->GetTransform());
    EXPECT_EQ(a->GetTransform().Parent(), nullptr);
    EXPECT_TRUE(log.Contains("own subtree"));
}

TEST_F(TransformTest, EulerAnglesRoundTrip) {
    const Vector3 cases[] = {{0, 0, 0}, {0, 45, 0}, {30, 200, 0}, {10, 20, 30}, {0, 315, 0}};
    for (const Vector3& e : cases) {
        const Vector3 back = Math::EulerAngles(Math::Euler(e));
        // Different angle triples can describe the same rotation, so the rotations are compared
        // instead of the angles.
        const Quaternion q1 = Math::Euler(e), q2 = Math::Euler(back);
        EXPECT_LT(Math::Angle(q1, q2), 1e-2f) << e.x << "," << e.y << "," << e.z;
    }
}

TEST_F(TransformTest, ReparentingUnderInactiveParentDeactivates) {
    GameObject* off = scene.CreateGameObject("off");
    off->SetActive(false);
    GameObject* item = scene.CreateGameObject("item");
    item->GetTransform().SetParent(&off->GetTransform());
    EXPECT_FALSE(item->ActiveInHierarchy());
    // Nothing calls SetActive on item: its state in the hierarchy follows from its place alone, so
    // leaving the inactive parent brings it back.
    item->GetTransform().SetParent(nullptr);
    EXPECT_TRUE(item->ActiveInHierarchy());
}

} // namespace

namespace {
// Setting what a transform already holds is no change: caches keyed on the change count
// (physics shapes, a sleeping body's rest) stay as they are.
TEST(TransformChanges, SettingTheSameValueIsNoChange) {
    World world{1};
    GameObject* parent = world.GetScene().CreateGameObject("parent");
    GameObject* child = world.GetScene().CreateGameObject("child", &parent->GetTransform());
    Transform& p = parent->GetTransform();
    Transform& c = child->GetTransform();
    p.SetPosition(Vector3(1, 2, 3));
    p.SetRotation(Math::Euler(Vector3(0, 30, 0)));
    (void)c.Position();
    const std::uint64_t parentCount = p.ChangeCount(), childCount = c.ChangeCount();
    p.SetPosition(Vector3(1, 2, 3));
    p.SetRotation(Math::Euler(Vector3(0, 30, 0)));
    // No scale was set before this, so the check also relies on a new transform having scale 1 on
    // each axis.
    p.SetLocalScale(Vector3(1.0f));
    c.SetLocalPosition(c.LocalPosition());
    EXPECT_EQ(p.ChangeCount(), parentCount);
    EXPECT_EQ(c.ChangeCount(), childCount);
    p.SetPosition(Vector3(1, 2, 4));
    EXPECT_GT(p.ChangeCount(), parentCount);
    EXPECT_GT(c.ChangeCount(), childCount);
}
// The world matrix is composed without the 4x4 products; it must hold the very values
// those products give (== takes a zero of either sign as equal), at any depth.
TEST_F(TransformTest, TheWorldMatrixHoldsTheValuesOfTheFullProducts) {
    struct Placement {
        Vector3 position;
        Vector3 degrees;
        Vector3 scale;
    };
    // Each placement hangs under the one before it. The scales include uneven, mirrored, tiny and
    // zero ones; the zero comes last, so it flattens no deeper level.
    const Placement placements[] = {
        {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
        {{3.5f, -2.0f, 0.25f}, {0, 90, 0}, {1, 1, 1}},
        {{-1.0f, 4.0f, 9.0f}, {33, -71, 12}, {2.0f, 0.5f, 3.0f}},
        {{0.1f, 0.2f, -0.3f}, {-170, 5, 95}, {-1.0f, 1.0f, 0.001f}},
        {{1e4f, -1e-3f, 7.0f}, {45, 45, 45}, {0.0f, 1.0f, 1.0f}},
    };
    Transform* parent = nullptr;
    Matrix4 expected(1.0f);
    int depth = 0;
    for (const Placement& p : placements) {
        GameObject* o = scene.CreateGameObject("o", parent);
        Transform& t = o->GetTransform();
        t.SetLocalPosition(p.position);
        t.SetLocalEulerAngles(p.degrees);
        t.SetLocalScale(p.scale);
        // The local values are read back from the transform, so converting degrees cannot cause a
        // difference. Keep the parentheses: float products depend on grouping, and the comparison
        // below is exact.
        expected = expected * (glm::translate(Matrix4(1.0f), t.LocalPosition()) * glm::mat4_cast(t.LocalRotation()) *
                               glm::scale(Matrix4(1.0f), t.LocalScale()));
        const Matrix4& placed = t.LocalToWorldMatrix();
        for (int column = 0; column < 4; ++column)
            for (int row = 0; row < 4; ++row)
                EXPECT_EQ(placed[column][row], expected[column][row])
                    << "depth " << depth << ": [" << column << "][" << row << "]";
        parent = &t;
        ++depth;
    }
}

} // namespace
