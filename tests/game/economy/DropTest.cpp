#include "engine/physics/BoxCollider.h"
#include "game/economy/DropManager.h"
#include "game/economy/MoneySpawner.h"
#include "game/economy/PlayerTakeMoney.h"
#include "tests/game/economy/EconomyFixture.h"

namespace {
class DropTest : public EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        MakeWallet();
        drops = world.GetScene().CreateGameObject("Drops")->AddComponent<DropManager>();
        drops->Construct(&pools);
    }
    DropManager* drops = nullptr;
};
} // namespace

TEST_F(DropTest, NoDropsSpawnNothingWithOrWithoutDelay) {
    drops->SpawnMoney(Vector3(0), 0, false, false);
    drops->SpawnMoney(Vector3(0), 0, true, false);
    RunSeconds(0.5);
    EXPECT_EQ(pools.Spawned(PoolsEnum::Money), 0);
}

TEST_F(DropTest, AStarBurstCollectsEachStarAfterATenthAndLeavesTheSavedStars) {
    drops->SpawnStar(Vector3(0, 1, 0), 3, true);
    ObjectPool* stars = pools.Pool(PoolsEnum::Star);
    EXPECT_EQ(stars->SpawnedCount(), 3);
    for (GameObject* o : world.GetScene().FindGameObjectsWithTag("Star"))
        EXPECT_GT(o->GetComponent<Rigidbody>()->Velocity().y, 0.0f); // launched upwards
    RunSeconds(0.05);
    EXPECT_EQ(stars->SpawnedCount(), 3);
    RunSeconds(0.1);
    EXPECT_EQ(stars->SpawnedCount(), 0);
    EXPECT_EQ(pools.Spawned(PoolsEnum::StarUI), 3);
    EXPECT_EQ(star.GetStarValue(), 0);
}

TEST_F(DropTest, OneAtATimeBurstsWaitBetweenDrops) {
    drops->withDelay = true;
    drops->delayTime = 0.5f;
    drops->SpawnStar(Vector3(0), 3, false);
    EXPECT_EQ(pools.Spawned(PoolsEnum::Star), 1);
    RunSeconds(0.55);
    EXPECT_EQ(pools.Spawned(PoolsEnum::Star), 2);
}

TEST_F(DropTest, ALooseNoteLiesUntilThePlayerTouchesItAndIsCreditedOnce) {
    GameObject* floor = world.GetScene().CreateGameObject("Floor");
    floor->AddComponent<BoxCollider>()->size = Vector3(20.0f, 0.1f, 20.0f); // the note lies on it
    floor->GetTransform().SetPosition(Vector3(0, -0.05f, 0));
    drops->randomPosition = true;
    drops->randomPositionOffset = Vector3(2, 0, 0);
    drops->SpawnMoney(Vector3(0, 1, 0), 1, false, false);
    RunSeconds(3.0);
    std::vector<GameObject*> notes = world.GetScene().FindGameObjectsWithTag(Tags::MONEY);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(pools.Pool(PoolsEnum::Money)->SpawnedCount(), 1);

    GameObject* player = world.GetScene().CreateGameObject("Player");
    auto* pile = world.GetScene().CreateGameObject("Pile")->AddComponent<MoneySpawner>();
    auto* taker = player->AddComponent<PlayerTakeMoney>();
    taker->Construct(pile, wallet);
    taker->OnTriggerEnter(*notes[0]->GetComponent<SphereCollider>());
    EXPECT_EQ(money.GetMoneyValue(), 55);
    // The pickup volume switches off and on when the player stops and walks on while
    // the note is still hopping: the same note is met again and must not pay twice.
    taker->OnTriggerEnter(*notes[0]->GetComponent<SphereCollider>());
    EXPECT_EQ(money.GetMoneyValue(), 55);
    RunSeconds(1.0);
    EXPECT_EQ(money.GetMoneyValue(), 55);
    EXPECT_EQ(pools.Pool(PoolsEnum::Money)->SpawnedCount(), 0);
    EXPECT_EQ(haptics.LightImpactCount(), 1);
}

namespace {

TEST_F(DropTest, ANoteThatLeftTheLevelGoesBackToItsPoolUnpaid) {
    drops->SpawnMoney(Vector3(0, 1, 0), 1, false, false);
    std::vector<GameObject*> notes = world.GetScene().FindGameObjectsWithTag(Tags::MONEY);
    ASSERT_EQ(notes.size(), 1u);
    const int before = money.GetMoneyValue();
    notes[0]->GetTransform().SetPosition(Vector3(0, PhysicsDrop::LostBelowY - 5.0f, 0));
    RunSeconds(0.1);
    EXPECT_EQ(pools.Pool(PoolsEnum::Money)->SpawnedCount(), 0);
    EXPECT_EQ(money.GetMoneyValue(), before);
}

// A note asleep on the floor is left out of the step's checks; when its floor goes it
// falls, and is still returned to its pool once it has left the level.
TEST_F(DropTest, ASleepingNoteWhoseFloorGoesStillLeavesTheLevel) {
    GameObject* floor = world.GetScene().CreateGameObject("Floor");
    floor->AddComponent<BoxCollider>()->size = Vector3(10.0f, 0.1f, 10.0f);
    floor->GetTransform().SetPosition(Vector3(0, -0.05f, 0));
    drops->SpawnMoney(Vector3(0, 0.5f, 0), 1, false, false);
    RunSeconds(3.0);
    std::vector<GameObject*> notes = world.GetScene().FindGameObjectsWithTag(Tags::MONEY);
    ASSERT_EQ(notes.size(), 1u);
    auto* note = notes[0]->GetComponent<PhysicsDrop>();
    ASSERT_TRUE(note->rb && note->rb->IsSleeping());
    EXPECT_TRUE(note->FixedUpdatePaused());
    floor->SetActive(false);
    RunSeconds(0.5);
    EXPECT_FALSE(note->rb->IsSleeping());
    EXPECT_LT(note->GetTransform().Position().y, -0.5f);
    EXPECT_FALSE(note->FixedUpdatePaused());
    RunSeconds(4.0);
    EXPECT_EQ(pools.Pool(PoolsEnum::Money)->SpawnedCount(), 0) << note->GetTransform().Position().y;
}

} // namespace

namespace {

// Notes thrown with the level's drop values land flat (never on an edge) and stay within
// a small area around where they burst out, spinning or not.
TEST_F(DropTest, NotesSettleFlatCloseToWhereTheyFell) {
    GameObject* floor = world.GetScene().CreateGameObject("Floor");
    floor->AddComponent<BoxCollider>()->size = Vector3(40.0f, 0.1f, 40.0f);
    floor->GetTransform().SetPosition(Vector3(0, -0.05f, 0));
    constexpr float kJump = 1.2f, kSpread = 0.3f, kSpin = 60.0f; // DropManager's values in the level
    const Vector3 from(0, 1.2f, 0);                                 // a patient's middle
    std::vector<GameObject*> notes;
    for (int i = 0; i < 12; ++i) {
        GameObject* note = world.GetScene().CreateGameObject("Banknote");
        note->GetTransform().SetPosition(from);
        auto* body = note->AddComponent<Rigidbody>();
        note->AddComponent<BoxCollider>()->size = Vector3(0.5f, 0.06f, 0.26f);
        auto* drop = note->AddComponent<MoneyDrop>();
        drop->rb = body;
        drop->PhysicJump(kJump, kSpread, kSpin, false, 2.0f);
        notes.push_back(note);
    }
    RunSeconds(3.0);
    for (GameObject* note : notes) {
        const Transform& t = note->GetTransform();
        EXPECT_GT((t.Rotation() * Vector3(0, 1, 0)).y, 0.999f) << "lies flat";
        EXPECT_NEAR(t.Position().y, 0.03f, 0.02f) << "on the floor, half its thickness up";
        const Vector3 offset = t.Position() - from;
        EXPECT_LT(std::hypot(offset.x, offset.z), 1.0f) << "within a metre of where it burst out";
        EXPECT_FALSE(note->GetComponent<MoneyDrop>()->Flying());
    }
}

} // namespace

namespace {

// A settled note lies flat and still on the floor: it sleeps at once instead of being
// pressed onto the floor step after step for another half second, and stays where it lay.
TEST_F(DropTest, ASettledNoteSleepsAfterOneMoreStepWhereItLay) {
    GameObject* floor = world.GetScene().CreateGameObject("Floor");
    floor->AddComponent<BoxCollider>()->size = Vector3(40.0f, 0.1f, 40.0f);
    floor->GetTransform().SetPosition(Vector3(0, -0.05f, 0));
    GameObject* note = world.GetScene().CreateGameObject("Banknote");
    note->GetTransform().SetPosition(Vector3(0, 1.2f, 0));
    auto* body = note->AddComponent<Rigidbody>();
    note->AddComponent<BoxCollider>()->size = Vector3(0.5f, 0.06f, 0.26f);
    auto* drop = note->AddComponent<MoneyDrop>();
    drop->rb = body;
    drop->PhysicJump(1.2f, 0.3f, 60.0f, false, 2.0f);
    int step = 0, settledAt = -1, asleepAt = -1;
    Vector3 laid(0.0f);
    for (; step < 200 && asleepAt < 0; ++step) {
        world.Tick(1.0f / 50.0f);
        if (settledAt < 0 && !drop->Flying()) {
            settledAt = step;
            laid = note->GetTransform().Position();
        }
        if (body->IsSleeping()) asleepAt = step;
    }
    ASSERT_GE(settledAt, 0) << "never settled";
    ASSERT_GE(asleepAt, 0) << "never slept";
    EXPECT_LE(asleepAt - settledAt, 1);
    EXPECT_LT(glm::length(note->GetTransform().Position() - laid), 0.01f);
    EXPECT_NEAR(note->GetTransform().Position().y, 0.03f, 0.01f);
}

} // namespace
