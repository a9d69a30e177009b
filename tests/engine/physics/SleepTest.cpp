#include "PhysicsFixture.h"

#include "engine/physics/LayerCollisionRule.h"

// A landed banknote must cost nothing per step until something disturbs it, and then
// behave exactly as an awake one: these are the ways it can be disturbed.
namespace {

class SleepTest : public PhysicsFixture {
protected:
    // A banknote-sized box dropped just above the floor, run until it sleeps.
    Rigidbody* RestingNote(BoxCollider*& floor, const Vector3& at = Vector3(0.0f, 0.3f, 0.0f)) {
        floor = MakeFloor(0.0f);
        GameObject* o = Make("Note", at);
        o->AddComponent<BoxCollider>()->size = Vector3(0.5f, 0.06f, 0.26f);
        o->AddComponent<TriggerJournal>(&journal);
        auto* body = o->AddComponent<Rigidbody>();
        world.RunFor(2.0);
        return body;
    }
};

TEST_F(SleepTest, ALandedBodySleepsWhereItLandedAndKeepsItsGrounding) {
    BoxCollider* floor = nullptr;
    Rigidbody* note = RestingNote(floor);
    ASSERT_TRUE(note->IsSleeping());
    EXPECT_EQ(physics.AwakeBodyCount(), 0);
    EXPECT_TRUE(note->IsGrounded());
    EXPECT_NEAR(note->GetTransform().Position().y, 0.03f, 0.01f);
    const Vector3 at = note->GetTransform().Position();
    world.RunFor(5.0);
    EXPECT_TRUE(note->IsSleeping());
    EXPECT_EQ(note->GetTransform().Position(), at);
}

// The body's listener hears each wake from sleep once, and nothing while the body rests.
TEST_F(SleepTest, AWakeListenerHearsEachWakeOnce) {
    struct Counter : Rigidbody::IWakeListener {
        int wakes = 0;
        void OnBodyWoke(Rigidbody&) override { ++wakes; }
    } counter;
    BoxCollider* floor = nullptr;
    Rigidbody* note = RestingNote(floor);
    ASSERT_TRUE(note->IsSleeping());
    note->SetWakeListener(&counter);
    world.RunFor(1.0);
    EXPECT_EQ(counter.wakes, 0);
    note->AddForce(Vector3(0, 2, 0), ForceMode::Impulse);
    world.RunFor(0.2);
    EXPECT_EQ(counter.wakes, 1);
    world.RunFor(3.0);
    ASSERT_TRUE(note->IsSleeping());
    floor->SetEnabled(false);
    world.RunFor(0.5);
    EXPECT_EQ(counter.wakes, 2);
    EXPECT_FALSE(note->IsSleeping());
    note->SetWakeListener(nullptr);
}

TEST_F(SleepTest, AFallingOrKinematicBodyNeverSleeps) {
    auto* falling = Make("Falling", Vector3(0.0f, 100.0f, 0.0f))->AddComponent<Rigidbody>();
    falling->GetGameObject().AddComponent<SphereCollider>()->radius = 0.1f;
    Rigidbody* walker = MakeWalker("Walker", Vector3(5.0f, 0.0f, 0.0f));
    world.RunFor(2.0);
    EXPECT_FALSE(falling->IsSleeping());
    EXPECT_FALSE(walker->IsSleeping());
}

struct WakeCase {
    const char* name;
    void (*disturb)(Rigidbody& note, BoxCollider& floor);
    bool falls; // the note ends up below the floor's top
};

class WakeTest : public SleepTest, public ::testing::WithParamInterface<WakeCase> {};

TEST_P(WakeTest, ASleeperWakesWhenDisturbed) {
    BoxCollider* floor = nullptr;
    Rigidbody* note = RestingNote(floor);
    ASSERT_TRUE(note->IsSleeping());
    const Vector3 before = note->GetTransform().Position();
    GetParam().disturb(*note, *floor);
    Step();
    EXPECT_FALSE(note->IsSleeping());
    world.RunFor(0.5);
    const Vector3 after = note->GetTransform().Position();
    EXPECT_GT(glm::length(after - before), 0.05f);
    EXPECT_EQ(after.y < -0.5f, GetParam().falls) << after.y;
}

INSTANTIATE_TEST_SUITE_P(
    Disturbances, WakeTest,
    ::testing::Values(
        WakeCase{"Impulse", [](Rigidbody& n, BoxCollider&) { n.AddForce(Vector3(0, 3, 0), ForceMode::Impulse); }, false},
        WakeCase{"VelocitySet", [](Rigidbody& n, BoxCollider&) { n.SetVelocity(Vector3(2, 0, 0)); }, false},
        WakeCase{"MovePosition", [](Rigidbody& n, BoxCollider&) { n.MovePosition(Vector3(3, 1, 0)); }, false},
        WakeCase{"TransformMoved",
                 [](Rigidbody& n, BoxCollider&) { n.GetTransform().SetPosition(Vector3(-3, 1, 2)); }, false},
        WakeCase{"FloorSwitchedOff", [](Rigidbody&, BoxCollider& f) { f.SetEnabled(false); }, true},
        WakeCase{"FloorMovedAway",
                 [](Rigidbody&, BoxCollider& f) { f.GetTransform().SetPosition(Vector3(0, -0.5f, 30)); }, true},
        WakeCase{"ParentFloorLowered",
                 [](Rigidbody& n, BoxCollider& f) {
                     // Moving what the note stands on through a parent counts as moving it.
                     GameObject* holder = n.GetScene().CreateGameObject("Holder");
                     f.GetTransform().SetParent(&holder->GetTransform(), true);
                     holder->GetTransform().SetPosition(Vector3(0, -2, 0));
                 },
                 true}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// What can wake a sleeper is written through the body's setters; a write the wake rule
// does not care about (a still body told it is still) leaves it asleep.
struct SetterCase {
    const char* name;
    void (*write)(Rigidbody& note);
    bool wakes;
};

class SetterWakeTest : public SleepTest, public ::testing::WithParamInterface<SetterCase> {};

TEST_P(SetterWakeTest, AWriteThatMattersWakesTheSleeperAtTheNextStep) {
    BoxCollider* floor = nullptr;
    Rigidbody* note = RestingNote(floor);
    ASSERT_TRUE(note->IsSleeping());
    GetParam().write(*note);
    Step();
    EXPECT_EQ(note->IsSleeping(), !GetParam().wakes);
}

INSTANTIATE_TEST_SUITE_P(
    Setters, SetterWakeTest,
    ::testing::Values(SetterCase{"Velocity", [](Rigidbody& n) { n.SetVelocity(Vector3(0, 0, 1)); }, true},
                      SetterCase{"Spin", [](Rigidbody& n) { n.SetAngularVelocity(Vector3(0, 2, 0)); }, true},
                      SetterCase{"Kinematic", [](Rigidbody& n) { n.SetKinematic(true); }, true},
                      SetterCase{"GravityOff", [](Rigidbody& n) { n.SetUseGravity(false); }, true},
                      SetterCase{"StillAgain", [](Rigidbody& n) { n.SetVelocity(Vector3(0.0f)); }, false},
                      SetterCase{"GravityOffAndOn",
                                 [](Rigidbody& n) {
                                     n.SetUseGravity(false);
                                     n.SetUseGravity(true);
                                 },
                                 false},
                      SetterCase{"WakeUp", [](Rigidbody& n) { n.WakeUp(); }, true}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A walker sweeping a solid ball along z = zOffset past a note lying at the origin.
class WalkerTest : public SleepTest {
protected:
    Rigidbody* Walk(float zOffset, Rigidbody* note, int layer = 0) {
        Rigidbody* walker = MakeWalker("Walker", Vector3(-2.0f, 0.5f, zOffset), 0.5f);
        walker->GetGameObject().SetLayer(layer);
        walker->GetGameObject().GetComponent<SphereCollider>()->isTrigger = false;
        for (int i = 0; i < 134; ++i) {
            walker->MovePosition(Vector3(-2.0f + 0.03f * static_cast<float>(i), 0.5f, zOffset));
            Step();
            if (!note->IsSleeping()) woke = true;
        }
        return walker;
    }
    // Two rows of three notes, the near one along z = 0.3 and the far one at farRowZ,
    // settled and asleep on a floor; `rested` holds where each came to lie.
    std::vector<Rigidbody*> SettledNoteRows(float farRowZ, int layer = 0) {
        MakeFloor(0.0f);
        std::vector<Rigidbody*> notes;
        for (int i = 0; i < 6; ++i) {
            const float x = 0.3f + 0.6f * static_cast<float>(i % 3), z = i < 3 ? 0.3f : farRowZ;
            GameObject* o = Make("Note" + std::to_string(i), Vector3(x, 0.3f, z));
            o->SetLayer(layer);
            o->AddComponent<BoxCollider>()->size = Vector3(0.5f, 0.06f, 0.26f);
            o->AddComponent<TriggerJournal>(&journal);
            notes.push_back(o->AddComponent<Rigidbody>());
        }
        world.RunFor(2.0);
        rested.clear();
        for (Rigidbody* n : notes) {
            EXPECT_TRUE(n->IsSleeping());
            rested.push_back(n->GetTransform().Position());
        }
        return notes;
    }
    bool woke = false;
    std::vector<Vector3> rested;
};

TEST_F(WalkerTest, AKinematicSolidWalkingIntoASleeperPushesItAside) {
    BoxCollider* floor = nullptr;
    Rigidbody* note = RestingNote(floor);
    Walk(0.0f, note);
    EXPECT_TRUE(woke);
    EXPECT_GT(note->GetTransform().Position().x, 0.4f);
}

// Patients and the nurse brush past notes all day; one that is not pushed stays asleep
// where it lies (notes are gathered by the pickup, not kicked).
TEST_F(WalkerTest, AWalkerPassingCloseWithoutTouchingLeavesTheSleeperAsleep) {
    BoxCollider* floor = nullptr;
    Rigidbody* note = RestingNote(floor);
    const Vector3 at = note->GetTransform().Position();
    Walk(0.6f, note); // the ball's bounds overlap the note's, the ball itself stays 0.14 m clear
    EXPECT_FALSE(woke);
    EXPECT_TRUE(note->IsSleeping());
    EXPECT_EQ(note->GetTransform().Position(), at);
}

// A heap of notes in one grid cell, the way a paying patient leaves them: a walker that
// enters the cell pushes only the notes its path meets, and the player's pickup volume
// meets every note it covers, asleep or not.
TEST_F(WalkerTest, AWalkerEnteringACellOfRestingNotesPushesThoseItMeetsAndThePickupMeetsAll) {
    const std::vector<Rigidbody*> notes = SettledNoteRows(1.7f);
    ASSERT_FALSE(HasFailure());
    Walk(0.3f, notes[0]); // along the near row, 1.4 m clear of the far one
    world.RunFor(2.0);
    for (size_t i = 0; i < notes.size(); ++i) {
        const float pushed = glm::length(notes[i]->GetTransform().Position() - rested[i]);
        if (i < 3)
            EXPECT_GT(pushed, 0.2f) << "note " << i;
        else
            EXPECT_EQ(pushed, 0.0f) << "note " << i;
        EXPECT_TRUE(notes[i]->IsSleeping()) << "note " << i;
    }

    journal.clear();
    Rigidbody* pickup = MakeWalker("Pickup", Vector3(0.9f, 0.3f, 1.7f), 0.9f);
    pickup->GetGameObject().GetComponent<SphereCollider>()->isTrigger = true;
    Step();
    for (int i = 3; i < 6; ++i) EXPECT_EQ(Count("Pickup.Enter(Note" + std::to_string(i) + ")"), 1) << i;
    EXPECT_EQ(Count("Pickup.Enter(Note0)") + Count("Pickup.Enter(Note1)") + Count("Pickup.Enter(Note2)"), 0);
}

// Walkers on a layer the notes' layer passes through (patients) go straight over a heap:
// nothing is pushed or woken, every note stays where it lay, and the pickup (on a layer
// that meets them) still meets all of them. With the rule off they are pushed again.
TEST_F(WalkerTest, AWalkerOnALayerNotesPassThroughLeavesTheHeapAsleepWhereItLay) {
    constexpr int kWalkers = 9, kNotes = 10;
    auto* rule = Make("Rules", Vector3(0.0f))->AddComponent<LayerCollisionRule>();
    rule->layerA = kWalkers;
    rule->layerB = kNotes;
    rule->SetEnabled(false); // the fields are set after AddComponent switched it on
    rule->SetEnabled(true);
    const std::vector<Rigidbody*> notes = SettledNoteRows(0.7f, kNotes);
    ASSERT_FALSE(HasFailure());
    Rigidbody* walker = Walk(0.5f, notes[0], kWalkers); // through both rows
    EXPECT_FALSE(woke);
    for (size_t i = 0; i < notes.size(); ++i) {
        EXPECT_TRUE(notes[i]->IsSleeping()) << "note " << i;
        EXPECT_EQ(notes[i]->GetTransform().Position(), rested[i]) << "note " << i;
    }
    EXPECT_EQ(physics.AwakeBodyCount(), 1); // the walker alone
    scene.Destroy(&walker->GetGameObject());

    journal.clear();
    Rigidbody* pickup = MakeWalker("Pickup", Vector3(0.9f, 0.3f, 0.5f), 1.2f);
    pickup->GetGameObject().GetComponent<SphereCollider>()->isTrigger = true;
    Step();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Count("Pickup.Enter(Note" + std::to_string(i) + ")"), 1) << i;
    scene.Destroy(&pickup->GetGameObject());

    rule->SetEnabled(false);
    woke = false;
    Walk(0.5f, notes[0], kWalkers);
    EXPECT_TRUE(woke);
}

// A note resting on a walker's solid (a cart, a patient's shoulder) falls when it walks away.
TEST_F(SleepTest, ASleeperOnAWalkerThatLeavesFalls) {
    MakeFloor(0.0f);
    GameObject* cart = Make("Cart", Vector3(0.0f, 0.5f, 0.0f));
    cart->AddComponent<BoxCollider>()->size = Vector3(1.0f, 1.0f, 1.0f);
    auto* cartBody = cart->AddComponent<Rigidbody>();
    cartBody->SetKinematic(true);
    GameObject* o = Make("Note", Vector3(0.0f, 1.3f, 0.0f));
    o->AddComponent<BoxCollider>()->size = Vector3(0.5f, 0.06f, 0.26f);
    auto* note = o->AddComponent<Rigidbody>();
    world.RunFor(2.0);
    ASSERT_TRUE(note->IsSleeping());
    ASSERT_NEAR(note->GetTransform().Position().y, 1.03f, 0.01f);
    for (int i = 1; i <= 50; ++i) {
        cartBody->MovePosition(Vector3(0.05f * static_cast<float>(i), 0.5f, 0.0f));
        Step();
    }
    world.RunFor(1.0);
    EXPECT_LT(note->GetTransform().Position().y, 0.1f);
}

TEST_F(SleepTest, ARestingContactWithAStaticTriggerStaysOpenWithoutStays) {
    BoxCollider* floor = nullptr;
    MakeBoxTrigger("Room", Vector3(0.0f, 0.5f, 0.0f), Vector3(4.0f, 1.0f, 4.0f));
    Rigidbody* note = RestingNote(floor);
    ASSERT_TRUE(note->IsSleeping());
    EXPECT_EQ(Count("Room.Enter(Note)"), 1);
    journal.clear();
    world.RunFor(1.0);
    EXPECT_TRUE(journal.empty()) << journal.front();
    EXPECT_EQ(physics.OpenTriggerContactCount(), 1);

    // The player's trigger still meets the sleeping note, and a pickup wakes it.
    Rigidbody* player = MakeWalker("Player", Vector3(0.0f, 0.3f, 0.0f), 0.6f);
    player->GetGameObject().GetComponent<SphereCollider>()->isTrigger = true;
    Step();
    EXPECT_EQ(Count("Player.Enter(Note)"), 1);
    EXPECT_EQ(Count("Note.Enter(Player)"), 1);
    note->SetKinematic(true);
    note->GetTransform().SetPosition(Vector3(10.0f, 0.3f, 0.0f));
    Step();
    EXPECT_EQ(Count("Room.Exit(Note)"), 1);
    EXPECT_EQ(Count("Player.Exit(Note)"), 1);
}

// A volume without a body (a room's zone) that code moves over a resting note meets it in
// the step it arrives and leaves it in the step it goes, while the walls that stay put are
// looked at no further.
TEST_F(SleepTest, AStaticVolumeMovedOverARestingNoteOpensAndClosesTheContact) {
    BoxCollider* floor = nullptr;
    BoxCollider* zone = MakeBoxTrigger("Zone", Vector3(6.0f, 0.5f, 0.0f), Vector3(2.0f, 1.0f, 2.0f));
    Rigidbody* note = RestingNote(floor);
    ASSERT_TRUE(note->IsSleeping());
    journal.clear();
    zone->GetTransform().SetPosition(Vector3(0.0f, 0.5f, 0.0f));
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"Zone.Enter(Note)", "Note.Enter(Zone)"}));
    journal.clear();
    for (int i = 0; i < 5; ++i) Step();
    EXPECT_TRUE(journal.empty());
    zone->GetTransform().SetPosition(Vector3(6.0f, 0.5f, 0.0f));
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"Zone.Exit(Note)", "Note.Exit(Zone)"}));
    EXPECT_TRUE(note->IsSleeping());
}

} // namespace
