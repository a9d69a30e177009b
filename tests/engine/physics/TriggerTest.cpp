#include "PhysicsFixture.h"

#include <stdexcept>

#include "engine/core/Log.h"

namespace {

class TriggerTest : public PhysicsFixture {
protected:
    // A 2 m desk volume at the origin and a visitor standing in it.
    BoxCollider* desk = MakeBoxTrigger("Desk", Vector3(0.0f), Vector3(2.0f));
    Rigidbody* visitor = MakeWalker("Visitor", Vector3(0.0f));
    Collider* visitorCollider = visitor->GetComponent<Collider>();

    void WalkTo(const Vector3& p) { visitor->GetTransform().SetPosition(p); }
};

TEST_F(TriggerTest, EnterOnceThenStayEveryStepThenOneExitWhenWalkingOut) {
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"Desk.Enter(Visitor)", "Visitor.Enter(Desk)"}));
    journal.clear();
    for (int i = 0; i < 3; ++i) Step();
    EXPECT_EQ(Count("Desk.Stay(Visitor)"), 3);
    EXPECT_EQ(Count("Visitor.Stay(Desk)"), 3);
    EXPECT_EQ(journal.size(), 6u);
    journal.clear();
    WalkTo(Vector3(5.0f, 0.0f, 0.0f));
    Step();
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"Desk.Exit(Visitor)", "Visitor.Exit(Desk)"}));
    EXPECT_EQ(physics.OpenTriggerContactCount(), 0);
}

TEST_F(TriggerTest, StaysAreCountedPerPhysicsStepNotPerFrame) {
    world.RunFor(1.0); // 60 frames, 50 physics steps
    EXPECT_EQ(Count("Desk.Enter(Visitor)"), 1);
    EXPECT_EQ(Count("Desk.Stay(Visitor)"), 49);
}

// Each way a collider can stop existing while inside gives exactly one exit to the other side.
struct LeaveCase {
    const char* name;
    void (*leave)(TriggerTest&, Rigidbody& visitor);
};

class TriggerLeaveTest : public TriggerTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(TriggerLeaveTest, OtherSideGetsExactlyOneExit) {
    Step();
    journal.clear();
    GetParam().leave(*this, *visitor);
    for (int i = 0; i < 5; ++i) world.Tick(kFrame);
    EXPECT_EQ(Count("Desk.Exit(Visitor)"), 1);
    EXPECT_EQ(Count("Desk.Stay(Visitor)"), 0);
    EXPECT_EQ(Count("Desk.Enter(Visitor)"), 0);
    EXPECT_EQ(physics.OpenTriggerContactCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, TriggerLeaveTest,
    ::testing::Values(
        LeaveCase{"ColliderSwitchedOff",
                  [](TriggerTest&, Rigidbody& v) { v.GetComponent<Collider>()->SetEnabled(false); }},
        LeaveCase{"ObjectDeactivated", [](TriggerTest&, Rigidbody& v) { v.GetGameObject().SetActive(false); }},
        LeaveCase{"ObjectDestroyed", [](TriggerTest& test, Rigidbody& v) { test.GetScene().Destroy(&v.GetGameObject()); }},
        LeaveCase{"ColliderDestroyed",
                  [](TriggerTest& test, Rigidbody& v) { test.GetScene().Destroy(v.GetComponent<Collider>()); }},
        LeaveCase{"SwitchedOffThenDestroyedSameFrame",
                  [](TriggerTest& test, Rigidbody& v) {
                      v.GetComponent<Collider>()->SetEnabled(false);
                      test.GetScene().Destroy(&v.GetGameObject());
                  }},
        LeaveCase{"WalkedOut", [](TriggerTest&, Rigidbody& v) { v.GetTransform().SetPosition(Vector3(9.0f, 0, 0)); }}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(TriggerTest, ComponentsStillActiveOnTheLeavingObjectHearTheExitToo) {
    Step();
    journal.clear();
    visitorCollider->SetEnabled(false);
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"Desk.Exit(Visitor)", "Visitor.Exit(Desk)"}));
}

TEST_F(TriggerTest, SwitchedOffAndOnWithinOneFrameGivesAFreshEnter) {
    // A pooled object handed back and out again in the same frame is a new visit.
    Step();
    journal.clear();
    visitor->GetGameObject().SetActive(false);
    visitor->GetGameObject().SetActive(true);
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"Desk.Exit(Visitor)", "Visitor.Exit(Desk)", "Desk.Enter(Visitor)",
                                                 "Visitor.Enter(Desk)"}));
}

TEST_F(TriggerTest, NoEventsWithoutABodyOnEitherSide) {
    scene.Destroy(visitor);
    world.Tick(kFrame);
    for (int i = 0; i < 5; ++i) Step();
    EXPECT_TRUE(journal.empty());
    // A second static volume overlapping the desk does not notice it either.
    MakeBoxTrigger("Sign", Vector3(0.5f, 0, 0), Vector3(1.0f));
    for (int i = 0; i < 5; ++i) Step();
    EXPECT_TRUE(journal.empty());
}

TEST_F(TriggerTest, TwoSolidCollidersRaiseNoTriggerEvents) {
    desk->isTrigger = false;
    for (int i = 0; i < 3; ++i) Step();
    EXPECT_TRUE(journal.empty());
}

// A walking solid looks for its contacts among the triggers only, so a collider that turns
// into a trigger after it was first placed, or back, must be found there and only there;
// a sleeping body's trigger is met as well.
TEST_F(TriggerTest, AWalkingSolidMeetsCollidersThatTurnedTriggerAndSleepingBodiesTriggers) {
    BoxCollider* crate = MakeBoxTrigger("Crate", Vector3(4.0f, 0, 0), Vector3(1.0f));
    crate->isTrigger = false;
    BoxCollider* bag = MakeBoxTrigger("Bag", Vector3(8.0f, 0, 0), Vector3(1.0f));
    auto* bagBody = bag->GetGameObject().AddComponent<Rigidbody>();
    bagBody->SetUseGravity(false);
    WalkTo(Vector3(-5.0f, 0, 0));
    world.RunFor(1.0);
    ASSERT_TRUE(bagBody->IsSleeping());
    journal.clear();

    crate->isTrigger = true;
    WalkTo(Vector3(4.0f, 0, 0));
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"Visitor.Enter(Crate)", "Crate.Enter(Visitor)"}));
    journal.clear();
    crate->isTrigger = false;
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"Visitor.Exit(Crate)", "Crate.Exit(Visitor)"}));
    journal.clear();
    Step();
    EXPECT_TRUE(journal.empty());

    WalkTo(Vector3(8.0f, 0, 0));
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"Visitor.Enter(Bag)", "Bag.Enter(Visitor)"}));
    EXPECT_TRUE(bagBody->IsSleeping()); // a trigger stops nothing, so it is not pushed awake
}

// The grids cover the part of the plan in use and grow as shapes turn up outside it; a
// shape too far out for them is still met, through the list every search reads.
TEST_F(TriggerTest, VolumesFarFromTheRestAreMetAsNearOnesAre) {
    for (const float x : {-30.0f, 150.0f, 900.0f, -4000.0f}) {
        SCOPED_TRACE(x);
        const std::string name = "Far" + std::to_string(static_cast<int>(x));
        MakeBoxTrigger(name, Vector3(x, 0, 3.0f), Vector3(1.0f));
        WalkTo(Vector3(x, 0, 0));
        Step();
        journal.clear();
        WalkTo(Vector3(x, 0, 3.0f));
        Step();
        EXPECT_EQ(Count(name + ".Enter(Visitor)"), 1);
        WalkTo(Vector3(x, 0, 0));
        Step();
        EXPECT_EQ(Count(name + ".Exit(Visitor)"), 1);
    }
    WalkTo(Vector3(0.0f));
    Step();
    EXPECT_EQ(Count("Desk.Enter(Visitor)"), 1);
}

TEST_F(TriggerTest, DisabledRecipientsAreSkipped) {
    desk->GetComponent<TriggerJournal>()->SetEnabled(false);
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"Visitor.Enter(Desk)"}));
}

TEST_F(TriggerTest, ChildColliderOfABodyNotifiesTheBodysObjectToo) {
    // The player's money trigger: a child volume of the player's body.
    scene.Destroy(visitor->GetComponent<Collider>());
    WalkTo(Vector3(10.0f, 0, 0));
    world.Tick(kFrame);
    GameObject* hand = Make("Hand", Vector3(0.0f), &visitor->GetGameObject());
    auto* pickup = hand->AddComponent<SphereCollider>();
    pickup->isTrigger = true;
    hand->AddComponent<TriggerJournal>(&journal);
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"Desk.Enter(Hand)", "Hand.Enter(Desk)", "Visitor.Enter(Desk)"}));
}

TEST_F(TriggerTest, CollidersOfOneBodyDoNotTriggerEachOther) {
    GameObject* hand = Make("Hand", Vector3(20.0f, 0, 0), &visitor->GetGameObject());
    hand->AddComponent<SphereCollider>()->isTrigger = true;
    WalkTo(Vector3(20.0f, 0, 0));
    for (int i = 0; i < 3; ++i) Step();
    EXPECT_TRUE(journal.empty());
}

TEST_F(TriggerTest, ShapesAreTestedExactlyNotByTheirBoxes) {
    // The ball sits beside the cube's corner: their bounding boxes meet, the shapes do not.
    WalkTo(Vector3(1.4f, 1.4f, 0.0f));
    Step();
    EXPECT_TRUE(journal.empty());
    WalkTo(Vector3(1.3f, 1.0f, 0.0f));
    Step();
    EXPECT_EQ(Count("Desk.Enter(Visitor)"), 1);
}

TEST_F(TriggerTest, IgnoredLayerPairsRaiseNothing) {
    visitor->GetGameObject().SetLayer(9);
    physics.IgnoreLayerCollision(0, 9);
    Step();
    EXPECT_TRUE(journal.empty());
    physics.IgnoreLayerCollision(0, 9, false);
    Step();
    EXPECT_EQ(Count("Desk.Enter(Visitor)"), 1);
}

// A handler that switches the other collider off, the way a pickup takes a serum.
class TakeOnEnter : public Component {
public:
    int entered = 0;
    int exited = 0;
    void OnTriggerEnter(Collider& other) override {
        ++entered;
        other.SetEnabled(false);
    }
    void OnTriggerExit(Collider&) override { ++exited; }
};

TEST_F(TriggerTest, HandlerSwitchingTheOtherColliderOffGetsItsExitNextStep) {
    auto* taker = desk->GetGameObject().AddComponent<TakeOnEnter>();
    Step();
    EXPECT_EQ(taker->entered, 1);
    EXPECT_EQ(taker->exited, 0);
    Step();
    Step();
    EXPECT_EQ(taker->entered, 1);
    EXPECT_EQ(taker->exited, 1);
}

TEST_F(TriggerTest, SceneSwitchDropsContactsWithoutEvents) {
    Step();
    journal.clear();
    world.ResetScene("Next");
    EXPECT_EQ(physics.OpenTriggerContactCount(), 0);
    EXPECT_TRUE(journal.empty());
}

} // namespace

namespace {

// A handler that throws is the frame's exception boundary's business: it is logged and
// switched off, and the rest of the step's notifications still arrive.
class ThrowOnEnter : public Component {
public:
    void OnTriggerEnter(Collider&) override { throw std::runtime_error("no desk here"); }
};

TEST_F(TriggerTest, AThrowingHandlerIsDisabledAndTheOthersStillHearTheEvent) {
    LogCapture log;
    auto* thrower = desk->GetGameObject().AddComponent<ThrowOnEnter>();
    Step();
    EXPECT_TRUE(log.Contains("ThrowOnEnter.OnTriggerEnter on 'Desk' threw: no desk here; ThrowOnEnter is disabled"));
    EXPECT_FALSE(thrower->Enabled());
    EXPECT_EQ(journal, (std::vector<std::string>{"Desk.Enter(Visitor)", "Visitor.Enter(Desk)"}));
    Step();
    EXPECT_EQ(Count("Desk.Stay(Visitor)"), 1);
}

} // namespace

namespace {

// Hears only exits: the enters and stays reach its base hooks, which must not stop the
// exits it does handle from arriving, contact after contact.
class ExitsOnly : public Component {
public:
    int exits = 0;
    void OnTriggerExit(Collider&) override { ++exits; }
};

TEST_F(TriggerTest, AComponentHandlingOneHookStillHearsItAfterTheOthersWerePassedOver) {
    auto* exitsOnly = desk->GetGameObject().AddComponent<ExitsOnly>();
    for (int visit = 1; visit <= 3; ++visit) {
        WalkTo(Vector3(0.0f));
        Step();
        Step();
        WalkTo(Vector3(5.0f, 0.0f, 0.0f));
        Step();
        EXPECT_EQ(exitsOnly->exits, visit);
    }
    // The journal beside it, overriding all three, heard every event.
    EXPECT_EQ(Count("Desk.Enter(Visitor)"), 3);
    EXPECT_EQ(Count("Desk.Stay(Visitor)"), 3);
    EXPECT_EQ(Count("Desk.Exit(Visitor)"), 3);
}

} // namespace

namespace {

// A walker standing in a volume keeps its contact without looking for it again, step after
// step; each way the volume can stop meeting it still closes the contact at the next step.
struct StandingCase {
    const char* name;
    void (*change)(PhysicsWorld& physics, BoxCollider& desk);
};

class StandingWalkerTest : public TriggerTest, public ::testing::WithParamInterface<StandingCase> {};

TEST_P(StandingWalkerTest, TheContactStaysEveryStepUntilTheVolumeChangesThenExits) {
    for (int i = 0; i < 5; ++i) Step();
    EXPECT_EQ(Count("Desk.Enter(Visitor)"), 1);
    EXPECT_EQ(Count("Desk.Stay(Visitor)"), 4);
    EXPECT_EQ(Count("Visitor.Stay(Desk)"), 4);
    journal.clear();
    GetParam().change(physics, *desk);
    Step();
    Step();
    EXPECT_EQ(Count("Desk.Exit(Visitor)"), 1);
    EXPECT_EQ(Count("Visitor.Exit(Desk)"), 1);
    EXPECT_EQ(Count("Desk.Stay(Visitor)"), 0);
    EXPECT_EQ(physics.OpenTriggerContactCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, StandingWalkerTest,
    ::testing::Values(
        StandingCase{"Moved", [](PhysicsWorld&, BoxCollider& d) { d.GetTransform().SetPosition(Vector3(6, 0, 0)); }},
        StandingCase{"TurnedSolid", [](PhysicsWorld&, BoxCollider& d) { d.isTrigger = false; }},
        StandingCase{"LayerIgnored",
                     [](PhysicsWorld& p, BoxCollider& d) {
                         d.GetGameObject().SetLayer(3);
                         p.IgnoreLayerCollision(0, 3);
                     }},
        StandingCase{"MatrixOnly",
                     [](PhysicsWorld& p, BoxCollider&) { p.IgnoreLayerCollision(0, 0); }},
        StandingCase{"SwitchedOff", [](PhysicsWorld&, BoxCollider& d) { d.SetEnabled(false); }}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The same the other way round: the volume stands, the walker's side changes.
TEST_F(TriggerTest, AStandingWalkerTurnedDynamicOrFreedOfItsBodyStillHearsItsStaysAndExits) {
    for (int i = 0; i < 3; ++i) Step();
    journal.clear();
    visitor->SetUseGravity(false);
    visitor->SetKinematic(false); // a body of its own now, floating in place: still inside
    Step();
    Step();
    EXPECT_EQ(Count("Desk.Stay(Visitor)"), 2);
    journal.clear();
    scene.Destroy(visitor);
    world.Tick(kFrame);
    Step();
    Step();
    // Without a body neither side can notice the other: the contact closes.
    EXPECT_EQ(Count("Desk.Exit(Visitor)"), 1);
    EXPECT_EQ(physics.OpenTriggerContactCount(), 0);
}

} // namespace

