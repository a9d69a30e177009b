/*
 * Drives rigid bodies through whole simulated runs and checks where they end up, how fast they
 * still move and which body a collider belongs to. A test places objects through the fixture,
 * gives them colliders and a body, pushes or configures that body, and then advances the world
 * before reading the transform back. Mass and kinematic state are set before the push they are
 * meant to affect. Random launches draw from the world's own seeded generator, so a run can be
 * repeated exactly. Resting tests measure twice, with another second of simulation between, so
 * that slow creep shows up as well as a wrong landing height.
 */
#include "PhysicsFixture.h"

#include "engine/core/Log.h"

namespace {

class BodyTest : public PhysicsFixture {};

// What a dropped banknote, star, serum or patient does: launched up and sideways, it
// lands and rests on top of the floor, whatever its shape.
struct DropCase {
    // Becomes the last part of the gtest name, so it must be unique in the list and hold just
    // letters, digits or underscores.
    const char* name;
    // A plain function pointer, so the lambdas in the list below can't capture anything.
    void (*addShape)(GameObject&);
    float halfHeight; // metres from the body's centre to its lowest point when upright
};

// The parameter comes in through WithParamInterface because the fixture already derives from
// ::testing::Test; TestWithParam would bring in a second Test base.
class DropTest : public BodyTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DropTest, LaunchedBodyComesToRestOnTopOfTheFloor) {
    MakeFloor(0.0f);
    GameObject* drop = Make("Drop", Vector3(0.0f, 1.0f, 0.0f));
    GetParam().addShape(*drop);
    auto* body = drop->AddComponent<Rigidbody>();
    // The direction is scaled to length 1 first, so the impulse is 4 in all, about 3.46 of it
    // upward (4 × 1 / 1.158). Velocity gained is this divided by the mass.
    body->AddForce(glm::normalize(Vector3(0.5f, 1.0f, -0.3f)) * 4.0f, ForceMode::Impulse);

    bool wentUp = false;
    // Thirty frames of 1/60 s cover the first half second. The flag latches, so one sample more
    // than 0.2 m above the start is enough, even if the body is falling again by the end.
    for (int i = 0; i < 30; ++i) {
        world.Tick(kFrame);
        wentUp = wentUp || drop->GetTransform().Position().y > 1.2f;
    }
    EXPECT_TRUE(wentUp);
    world.RunFor(3.0);
    const Vector3 restedAt = drop->GetTransform().Position();
    EXPECT_TRUE(body->IsGrounded());
    EXPECT_GE(body->ContactCount(), 1);
    EXPECT_NEAR(restedAt.y, GetParam().halfHeight, 0.02f); // on the floor, not in it
    EXPECT_LT(glm::length(body->Velocity()), 0.01f);
    EXPECT_GT(std::abs(restedAt.x) + std::abs(restedAt.z), 0.1f); // it flew sideways first
    // One more second with a 1 mm limit: a body that jitters or creeps while touching the floor
    // passes the speed check above but fails here.
    world.RunFor(1.0);
    EXPECT_LT(glm::length(drop->GetTransform().Position() - restedAt), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, DropTest,
    ::testing::Values(
        DropCase{"Sphere", [](GameObject& o) { o.AddComponent<SphereCollider>()->radius = 0.25f; }, 0.25f},
        DropCase{"Box", [](GameObject& o) { o.AddComponent<BoxCollider>()->size = Vector3(0.4f, 0.1f, 0.2f); }, 0.05f},
        DropCase{"Capsule",
                 [](GameObject& o) {
                     auto* c = o.AddComponent<CapsuleCollider>();
                     c->radius = 0.3f;
                     // The height includes both round ends, so the upright capsule's half height
                     // is 1.8 / 2 = 0.9, not 0.9 plus the radius.
                     c->height = 1.8f;
                 },
                 0.9f}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(BodyTest, SpinningBanknotesSettleOnTheFloorAndStayPut) {
    // The drop burst of a paying patient: impulse up and out, then a hard random spin.
    MakeFloor(0.0f);
    // The pointers are kept to read the bodies after the run; the scene's objects own them, and
    // nothing is destroyed in this test.
    std::vector<Rigidbody*> notes;
    for (int i = 0; i < 10; ++i) {
        GameObject* o = Make("Note", Vector3(0.0f, 1.0f, 0.0f));
        o->AddComponent<BoxCollider>()->size = Vector3(0.3f, 0.02f, 0.15f);
        auto* b = o->AddComponent<Rigidbody>();
        // The draws are separate statements because C++ leaves the evaluation order of call
        // arguments open; inside Vector3(...) the same seed could give different axes on another
        // compiler. With y at least 0.5 the vector can't have zero length, so normalize doesn't
        // divide by zero.
        const float x = world.Rng().Range(-1.0f, 1.0f);
        const float y = world.Rng().Range(0.5f, 1.0f);
        const float z = world.Rng().Range(-1.0f, 1.0f);
        b->AddForce(glm::normalize(Vector3(x, y, z)) * 4.0f, ForceMode::Impulse);
        const float sx = world.Rng().Range(-100.0f, 100.0f);
        const float sy = world.Rng().Range(-100.0f, 100.0f);
        const float sz = world.Rng().Range(-100.0f, 100.0f);
        // Up to 100 on an axis is far more than a note this light on inertia can turn into spin:
        // the body's maximum angular velocity limits it, as the spin test further down checks.
        b->AddTorque(Vector3(sx, sy, sz), ForceMode::Impulse);
        notes.push_back(b);
    }
    world.RunFor(4.0);
    std::vector<Vector3> rested;
    for (Rigidbody* b : notes) {
        EXPECT_TRUE(b->IsGrounded());
        const Vector3 p = b->GetTransform().Position();
        // Centre above the floor by at most half the note's diagonal, never below it.
        EXPECT_GT(p.y, -0.01f);
        // Half the diagonal of a 0.3 × 0.02 × 0.15 box is about 0.168 m, so 0.2 allows a note
        // resting at any tilt but not one hanging in the air or held up on a tall pile.
        EXPECT_LT(p.y, 0.2f);
        EXPECT_LT(glm::length(b->Velocity()), 0.01f);
        EXPECT_LT(glm::length(b->AngularVelocity()), 0.05f);
        rested.push_back(p);
    }
    // The notes must hold their places for another second, to within 2 mm, which is looser than
    // for a single dropped body.
    world.RunFor(1.0);
    for (size_t i = 0; i < notes.size(); ++i)
        EXPECT_LT(glm::length(notes[i]->GetTransform().Position() - rested[i]), 2e-3f) << i;
}

TEST_F(BodyTest, FastFallDoesNotTunnelThroughAThinFloor) {
    // The slab is 5 cm thick, from y = -0.05 to 0.
    MakeFloor(0.0f, Vector3(10.0f, 0.05f, 10.0f));
    auto* ball = Make("Ball", Vector3(0.0f, 3.0f, 0.0f))->AddComponent<SphereCollider>();
    ball->radius = 0.1f;
    auto* body = ball->GetGameObject().AddComponent<Rigidbody>();
    // At 15 m/s a 1/50 s step covers 0.3 m, more than the ball's 0.2 m diameter plus the 0.05 m
    // floor. Checking for overlap at the end of each step alone could therefore find the ball
    // above the floor once and below it the next time.
    body->SetVelocity(Vector3(0.0f, -15.0f, 0.0f));
    world.RunFor(2.0);
    EXPECT_NEAR(ball->GetTransform().Position().y, 0.1f, 0.02f);
}

TEST_F(BodyTest, LandsOnAShelfAndStaysThere) {
    MakeFloor(0.0f);
    // The shelf has no Rigidbody, so it stays put. Its top is at 1 + 0.1 = 1.1, and the 0.2 m cube
    // resting on it has its centre at 1.2; had it fallen through, it would lie at 0.1.
    auto* shelf = Make("Shelf", Vector3(0.0f, 1.0f, 0.0f))->AddComponent<BoxCollider>();
    shelf->size = Vector3(1.0f, 0.2f, 1.0f);
    GameObject* serum = Make("Serum", Vector3(0.1f, 2.0f, 0.0f));
    serum->AddComponent<BoxCollider>()->size = Vector3(0.2f);
    serum->AddComponent<Rigidbody>();
    world.RunFor(2.0);
    EXPECT_NEAR(serum->GetTransform().Position().y, 1.2f, 0.02f);
}

TEST_F(BodyTest, SlidingBodyIsStoppedByFriction) {
    MakeFloor(0.0f);
    // The centre is half the box's 0.1 m height above the floor, so it starts in touch and slides
    // at once instead of dropping first.
    GameObject* note = Make("Note", Vector3(0.0f, 0.05f, 0.0f));
    note->AddComponent<BoxCollider>()->size = Vector3(0.3f, 0.1f, 0.15f);
    auto* body = note->AddComponent<Rigidbody>();
    body->SetVelocity(Vector3(3.0f, 0.0f, 0.0f));
    world.RunFor(2.0);
    EXPECT_LT(glm::length(body->Velocity()), 1e-3f);
    // Without friction, 3 m/s for 2 s would carry it 6 m. The two bounds ask for a real slide that
    // is then stopped, not a body that sticks at the first contact.
    EXPECT_GT(note->GetTransform().Position().x, 0.2f);
    EXPECT_LT(note->GetTransform().Position().x, 3.0f);
}

TEST_F(BodyTest, KinematicBodyIsNotMovedByGravityOrForces) {
    // The floor lies 7 m below the player, so a wrongly applied fall would show as movement and
    // not be hidden by a landing.
    MakeFloor(-5.0f);
    GameObject* player = Make("Player", Vector3(0.0f, 2.0f, 0.0f));
    player->AddComponent<CapsuleCollider>();
    auto* body = player->AddComponent<Rigidbody>();
    body->SetKinematic(true);
    body->AddForce(Vector3(0, 10, 0), ForceMode::Impulse);
    world.RunFor(1.0);
    // Exact equality is intended: neither gravity nor the impulse may touch the position at all,
    // not even by a rounding error.
    EXPECT_EQ(player->GetTransform().Position(), Vector3(0.0f, 2.0f, 0.0f));
    // MovePosition sets a target that the next physics step applies, so the position read straight
    // after it is still the old one.
    body->MovePosition(Vector3(1.0f, 2.0f, 0.0f));
    EXPECT_EQ(player->GetTransform().Position(), Vector3(0.0f, 2.0f, 0.0f)); // at the next step
    Step();
    EXPECT_EQ(player->GetTransform().Position(), Vector3(1.0f, 2.0f, 0.0f));
}

TEST_F(BodyTest, SwitchingKinematicOffLetsItFall) {
    GameObject* note = Make("Note", Vector3(0.0f, 2.0f, 0.0f));
    auto* body = note->AddComponent<Rigidbody>();
    body->SetKinematic(true);
    world.RunFor(0.5);
    // Speed must not build up while the body is kinematic. Only the second half second counts: 0.5
    // × 9.81 × 0.5² is about 1.23 m, giving y near 0.77. The 0.1 m tolerance covers the roughly
    // 0.05 m by which stepping at 1/50 s can differ from a continuous fall.
    body->SetKinematic(false);
    world.RunFor(0.5);
    EXPECT_NEAR(note->GetTransform().Position().y, 2.0f - 0.5f * 9.81f * 0.25f, 0.1f);
}

TEST_F(BodyTest, GravityCanBeSwitchedOffPerBody) {
    GameObject* o = Make("Floating", Vector3(0.0f, 2.0f, 0.0f));
    auto* body = o->AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    // VelocityChange sets the body going at 1 m/s whatever its mass, so after one second x is 1.
    // The tight tolerances also show that nothing else slows it or pulls it down.
    body->AddForce(Vector3(1.0f, 0.0f, 0.0f), ForceMode::VelocityChange);
    world.RunFor(1.0);
    EXPECT_NEAR(o->GetTransform().Position().y, 2.0f, 1e-5f);
    EXPECT_NEAR(o->GetTransform().Position().x, 1.0f, 1e-3f);
}

TEST_F(BodyTest, ImpulseDependsOnMassVelocityChangeDoesNot) {
    GameObject* o = Make("Heavy", Vector3(0.0f));
    auto* body = o->AddComponent<Rigidbody>();
    body->mass = 4.0f;
    // An impulse is divided by the mass, 8 / 4 = 2 m/s, and shows in Velocity() at once, without a
    // step. The velocity change that follows adds its full 1 m/s.
    body->AddForce(Vector3(8.0f, 0, 0), ForceMode::Impulse);
    EXPECT_FLOAT_EQ(body->Velocity().x, 2.0f);
    body->AddForce(Vector3(1.0f, 0, 0), ForceMode::VelocityChange);
    EXPECT_FLOAT_EQ(body->Velocity().x, 3.0f);
}

TEST_F(BodyTest, ForceWithoutMassIsRefusedWithAMessage) {
    // Created before the refused call so that the message is captured.
    LogCapture log;
    auto* body = Make("Broken", Vector3(0.0f))->AddComponent<Rigidbody>();
    body->mass = 0.0f;
    body->AddForce(Vector3(1, 0, 0), ForceMode::Impulse);
    // The velocity stays at zero; dividing the impulse by a zero mass would have made it infinite
    // or not a number.
    EXPECT_EQ(body->Velocity(), Vector3(0.0f));
    EXPECT_TRUE(log.Contains("AddForce on 'Broken' ignored: mass must be greater than 0"));
}

TEST_F(BodyTest, SpinImpulseRotatesAndIsCappedAtTheMaximumRate) {
    GameObject* star = Make("Star", Vector3(0.0f, 5.0f, 0.0f));
    star->AddComponent<BoxCollider>()->size = Vector3(0.3f, 0.3f, 0.05f);
    auto* body = star->AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->AddTorque(Vector3(0.0f, 100.0f, 0.0f), ForceMode::Impulse);
    // Before a step only the direction of the spin is checked; the limit on its size is checked
    // after the step below.
    EXPECT_GT(body->AngularVelocity().y, 0.0f);
    Step();
    EXPECT_NEAR(glm::length(body->AngularVelocity()), body->maxAngularVelocity, 0.01f);
    const float before = Math::Angle(Math::Identity(), star->GetTransform().Rotation());
    EXPECT_GT(before, 5.0f); // 7 rad/s for one 20 ms step is about 8°
    // About the vertical axis only: the star stays upright.
    EXPECT_NEAR(glm::dot(star->GetTransform().Up(), Vector3(0, 1, 0)), 1.0f, 1e-4f);
}

TEST_F(BodyTest, SmallSpinImpulseFollowsTheInertia) {
    GameObject* ball = Make("Ball", Vector3(0.0f));
    ball->AddComponent<SphereCollider>()->radius = 0.5f;
    auto* body = ball->AddComponent<Rigidbody>();
    body->mass = 2.0f;
    body->AddTorque(Vector3(0.1f, 0.0f, 0.0f), ForceMode::Impulse);
    // A solid ball's inertia is 2/5 × mass × radius² = 0.4 × 2 × 0.25 = 0.2, so an impulse of 0.1
    // gives 0.5 rad/s, well below the maximum rate.
    EXPECT_NEAR(body->AngularVelocity().x, 0.1f / (0.4f * 2.0f * 0.25f), 1e-4f);
}

TEST_F(BodyTest, ChildColliderCarriesItsParentsBody) {
    MakeFloor(0.0f);
    GameObject* cup = Make("Cup", Vector3(0.0f, 1.0f, 0.0f));
    auto* body = cup->AddComponent<Rigidbody>();
    // The position is in world space, so the shell sits exactly on its parent, not 1 m above it.
    // That is why the cup itself comes to rest one ball radius above the floor.
    GameObject* shell = Make("Shell", Vector3(0.0f, 1.0f, 0.0f), cup);
    auto* ball = shell->AddComponent<SphereCollider>();
    ball->radius = 0.2f;
    EXPECT_EQ(ball->AttachedRigidbody(), body);
    world.RunFor(2.0);
    EXPECT_NEAR(cup->GetTransform().Position().y, 0.2f, 0.02f);
    EXPECT_TRUE(body->IsGrounded());
}

// The attached body is kept between asks: every change of the tree that can give a
// collider another body must be seen at the next ask.
TEST_F(BodyTest, AttachedBodyFollowsTheTreeAsItChanges) {
    // A chain of three: cart, tray, cup, with the collider on the cup. The nearest body going up
    // the chain is the attached one.
    GameObject* cart = Make("Cart", Vector3(0.0f));
    GameObject* tray = Make("Tray", Vector3(0.0f), cart);
    GameObject* cup = Make("Cup", Vector3(0.0f), tray);
    auto* ball = cup->AddComponent<SphereCollider>();
    GameObject* trolley = Make("Trolley", Vector3(3.0f, 0.0f, 0.0f));
    auto* trolleyBody = trolley->AddComponent<Rigidbody>();
    EXPECT_EQ(ball->AttachedRigidbody(), nullptr);
    Rigidbody* cartBody = cart->AddComponent<Rigidbody>(); // a body appears above
    EXPECT_EQ(ball->AttachedRigidbody(), cartBody);
    Rigidbody* trayBody = tray->AddComponent<Rigidbody>(); // a nearer one
    EXPECT_EQ(ball->AttachedRigidbody(), trayBody);
    // The tray takes its own body along, so the answer doesn't change yet, but what lies above the
    // tray is now the trolley and no longer the cart.
    tray->GetTransform().SetParent(&trolley->GetTransform()); // the middle of the chain moves
    EXPECT_EQ(ball->AttachedRigidbody(), trayBody);
    scene.Destroy(trayBody);
    // The tick lets the destruction take effect before the collider is asked again.
    world.Tick(kFrame);
    EXPECT_EQ(ball->AttachedRigidbody(), trolleyBody); // the nearer one is gone
    cup->GetTransform().SetParent(&cart->GetTransform()); // the collider itself moves
    EXPECT_EQ(ball->AttachedRigidbody(), cartBody);
    cup->GetTransform().SetParent(nullptr);
    EXPECT_EQ(ball->AttachedRigidbody(), nullptr);
    // A body on the collider's own object counts as well, and as the nearest.
    Rigidbody* own = cup->AddComponent<Rigidbody>();
    EXPECT_EQ(ball->AttachedRigidbody(), own);
}

TEST_F(BodyTest, SameSeedSameRun) {
    // Builds a complete world of its own for each call, apart from the fixture's, so the two runs
    // share no state and differ in nothing but what the code fails to make repeatable.
    auto run = [](uint32_t seed) {
        World w(seed);
        w.AddSystem(std::make_unique<PhysicsWorld>());
        auto* floor = w.GetScene().CreateGameObject("Floor")->AddComponent<BoxCollider>();
        floor->size = Vector3(10, 1, 10);
        floor->GetTransform().SetPosition(Vector3(0, -0.5f, 0));
        std::vector<Vector3> ends;
        for (int i = 0; i < 5; ++i) {
            GameObject* o = w.GetScene().CreateGameObject("Note");
            o->GetTransform().SetPosition(Vector3(0, 1, 0));
            o->AddComponent<BoxCollider>()->size = Vector3(0.3f, 0.02f, 0.15f);
            auto* b = o->AddComponent<Rigidbody>();
            const float x = w.Rng().Range(-1.0f, 1.0f);
            const float y = w.Rng().Range(0.5f, 1.0f);
            const float z = w.Rng().Range(-1.0f, 1.0f);
            b->AddForce(glm::normalize(Vector3(x, y, z)) * 4.0f, ForceMode::Impulse);
            b->AddTorque(Vector3(w.Rng().Range(-100.0f, 100.0f), 0, 0), ForceMode::Impulse);
        }
        w.RunFor(3.0);
        for (Rigidbody* b : w.GetScene().FindObjectsOfType<Rigidbody>()) ends.push_back(b->GetTransform().Position());
        return ends;
    };
    // Compares the floats without tolerance, and the order of the list too: one different draw or
    // one contact solved in another order is enough to fail.
    EXPECT_EQ(run(7), run(7));
}

} // namespace
