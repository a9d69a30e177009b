/*
 * Checks object pooling inside a headless World, from a single copy to a pool that fills itself
 * ahead of demand. The fixture's factory counts what it makes, so a spawn that leaves `made`
 * unchanged must have reused a copy. Copies go out through a pool's Spawn and come back through
 * the manager's Despawn, which is given the object and not its pool. Delayed returns, growth and
 * destruction need the world to tick, so those tests advance the clock before they look.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/DataLoader.h"
#include "engine/pool/PoolManager.h"

namespace {

// Counts its activations; its `value` stands for state a reused copy keeps.
class Note : public Component {
public:
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
    int enables = 0;
    int disables = 0;
    int value = 0;
};

constexpr float kFrame = 1.0f / 60.0f; // headless frame

// Members are initialised in the order written, so `world` has to stand before `pools`, whose
// initialiser looks the manager up in it.
class PoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The address of `key` identifies the pool, so a second pool needs a variable of its own,
        // as `otherKey` is further down.
        pool = &pools.CreatePool(&key, "Note", [this](Scene& scene, Transform* parent) {
            ++made;
            GameObject* o = scene.CreateGameObject("Note", parent);
            o->GetTransform().SetLocalPosition(Vector3(0, 1, 0)); // the template's own placement
            o->AddComponent<Note>();
            return o;
        });
    }
    World world;
    PoolManager& pools = PoolManager::For(world);
    ObjectPool* pool = nullptr;
    int key = 0;
    int made = 0;
};

TEST_F(PoolTest, TheWorldHasOneManager) { EXPECT_EQ(&PoolManager::For(world), &pools); }

TEST_F(PoolTest, ReturnedCopyIsSwitchedOffKeptAndReusedWithItsState) {
    GameObject* a = pool->Spawn(Vector3(5, 0, 0), Math::Identity());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetTransform().Position(), Vector3(5, 0, 0));
    a->GetComponent<Note>()->value = 42;
    pools.Despawn(a);
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_EQ(pool->ReturnedCount(), 1);

    GameObject* b = pool->Spawn(Vector3(-2, 0, 3), Math::Identity());
    EXPECT_EQ(b, a);
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(b->ActiveInHierarchy());
    EXPECT_EQ(b->GetTransform().Position(), Vector3(-2, 0, 3));
    EXPECT_EQ(b->GetComponent<Note>()->value, 42);
    // One activation comes from the first hand-out and one from the reuse.
    EXPECT_EQ(b->GetComponent<Note>()->enables, 2);
    EXPECT_EQ(pool->SpawnedCount(), 1);
}

// The flag tells whether the copy keeps its world placement. The holder stands at (10, 0, 0) and
// the template at (0, 1, 0): with false the template's placement is read as local, giving (10, 1,
// 0) in the world, and with true it stays at (0, 1, 0).
TEST_F(PoolTest, SpawnUnderParentKeepsWorldOrLocalPlacementForFreshAndReusedCopies) {
    GameObject* holder = world.GetScene().CreateGameObject("holder");
    holder->GetTransform().SetPosition(Vector3(10, 0, 0));
    for (int round = 0; round < 2; ++round) { // fresh, then reused
        GameObject* local = pool->Spawn(&holder->GetTransform(), false);
        GameObject* kept = pool->Spawn(&holder->GetTransform(), true);
        EXPECT_EQ(local->GetTransform().Parent(), &holder->GetTransform());
        EXPECT_EQ(local->GetTransform().Position(), Vector3(10, 1, 0)) << "round " << round;
        EXPECT_EQ(kept->GetTransform().Position(), Vector3(0, 1, 0)) << "round " << round;
        // Leaves the copy displaced before it goes back. The second round expects the same
        // positions as the first, so a reused copy must start from the template's placement and
        // not from where it was left.
        local->GetTransform().SetLocalPosition(Vector3(3, 3, 3));
        pools.Despawn(local);
        pools.Despawn(kept);
        EXPECT_EQ(local->GetTransform().Parent(), nullptr); // destroying the holder cannot take it
    }
    EXPECT_EQ(made, 2);
}

TEST_F(PoolTest, DelayedDespawnReturnsAfterTheDelayOnly) {
    GameObject* stays = pool->Spawn(Vector3(0), Math::Identity());
    GameObject* timed = pool->Spawn(Vector3(0), Math::Identity());
    pools.Despawn(timed, 2.5f);
    // At 60 frames a second this is 144 frames, and the next call adds 6, which makes the 150
    // frames of the 2.5 s delay.
    world.RunFor(2.4, kFrame);
    EXPECT_TRUE(timed->ActiveSelf());
    world.RunFor(0.1, kFrame);
    EXPECT_FALSE(timed->ActiveSelf());
    EXPECT_TRUE(stays->ActiveSelf());
    world.RunFor(10.0, kFrame);
    EXPECT_TRUE(stays->ActiveSelf()); // no delay given: out until its holder returns it
}

// The early return and the new spawn give the same pointer, so the pointer alone cannot tell the
// old request from the new use. The request made for 1.0 s must lapse with the first use, or it
// would switch the copy off during the 2.0 s run.
TEST_F(PoolTest, StaleDelayedDespawnDoesNotTakeBackACopySpawnedAgain) {
    GameObject* a = pool->Spawn(Vector3(0), Math::Identity());
    pools.Despawn(a, 1.0f);
    pools.Despawn(a); // its holder returned it early
    GameObject* again = pool->Spawn(Vector3(0), Math::Identity());
    ASSERT_EQ(again, a);
    world.RunFor(2.0, kFrame);
    EXPECT_TRUE(again->ActiveSelf());
}

TEST_F(PoolTest, MisuseIsLoggedAndHarmless) {
    GameObject* plain = world.GetScene().CreateGameObject("plain");
    GameObject* a = pool->Spawn(Vector3(0), Math::Identity());
    pools.Despawn(a);
    LogCapture log;
    pools.Despawn(plain);
    pools.Despawn(a);
    EXPECT_TRUE(log.Contains("Despawn: 'plain' was not spawned from a pool; destroying it"));
    EXPECT_TRUE(log.Contains("Despawn: 'Note' is already back in pool 'Note'"));
    // Destroying an object takes effect during the tick, so 'plain' is looked up only afterwards.
    world.Tick(kFrame);
    EXPECT_EQ(world.GetScene().Find("plain"), nullptr);
    EXPECT_EQ(pool->ReturnedCount(), 1);
    // Had the double return listed the copy twice, both calls would hand out the same object. One
    // copy is ready, so the other call has to make a new one.
    EXPECT_NE(pool->Spawn(Vector3(0), Math::Identity()), pool->Spawn(Vector3(0), Math::Identity()));
}

// A listener hears every hand-out and take-back, of every pool and of a delayed return,
// each as it happens and with the copy already switched; a misused return and a listener
// gone are not told.
TEST_F(PoolTest, ListenersHearEveryCopyHandedOutAndTakenBackWhileTheyLive) {
    struct Heard final : PoolListener {
        void OnCopyMoved(GameObject& copy, bool out) override {
            EXPECT_EQ(copy.ActiveSelf(), out);
            moves.emplace_back(&copy, out);
        }
        std::vector<std::pair<GameObject*, bool>> moves;
    };
    auto heard = std::make_shared<Heard>();
    pools.AddListener(heard);
    // The listener is registered with the manager, so it must also hear a pool created after it
    // was added.
    int otherKey = 0;
    ObjectPool& other = pools.CreatePool(&otherKey, "Other", [](Scene& scene, Transform* parent) {
        return scene.CreateGameObject("Other", parent);
    });
    pool->Preload(1); // made ready: no hand-out
    GameObject* a = pool->Spawn(Vector3(0), Math::Identity());
    GameObject* b = other.Spawn(nullptr, false);
    pools.Despawn(a);
    LogCapture log;
    pools.Despawn(a); // already back: logged, not told
    pools.Despawn(b, 0.5f);
    // Only 0.3 s of the 0.5 s delay has passed, so b's return is still absent; the later run
    // brings the total to 0.8 s.
    world.RunFor(0.3, kFrame);
    const std::vector<std::pair<GameObject*, bool>> early{{a, true}, {b, true}, {a, false}};
    EXPECT_EQ(heard->moves, early);
    world.RunFor(0.5, kFrame);
    const std::vector<std::pair<GameObject*, bool>> late{{a, true}, {b, true}, {a, false}, {b, false}};
    EXPECT_EQ(heard->moves, late);

    heard.reset();
    pools.Despawn(pool->Spawn(Vector3(0), Math::Identity())); // nobody to tell
}

TEST_F(PoolTest, PreloadAndCapacity) {
    pool->Preload(3);
    EXPECT_EQ(made, 3);
    EXPECT_EQ(pool->ReturnedCount(), 3);
    // Three copies are ready when the capacity drops to 1, yet both spawns below still find one,
    // so the surplus is not removed at once. After the two returns three are back again, and the
    // tick cuts them to one.
    pool->SetCapacity(1);
    GameObject* a = pool->Spawn(Vector3(0), Math::Identity());
    GameObject* b = pool->Spawn(Vector3(0), Math::Identity());
    EXPECT_EQ(made, 3);
    pools.Despawn(a);
    pools.Despawn(b);
    world.Tick(kFrame);
    EXPECT_EQ(pool->ReturnedCount(), 1); // capacity 1: the spare copies went away
}

TEST_F(PoolTest, CopiesDestroyedByOthersAreForgotten) {
    GameObject* a = pool->Spawn(Vector3(0), Math::Identity());
    world.GetScene().Destroy(a);
    world.Tick(kFrame);
    // A destroyed copy counts neither as out nor as ready, so the next spawn has to make a second
    // one.
    EXPECT_EQ(pool->SpawnedCount(), 0);
    EXPECT_NE(pool->Spawn(Vector3(0), Math::Identity()), nullptr);
    EXPECT_EQ(made, 2);
}

TEST_F(PoolTest, TheEarliestMadeReturnedCopyIsReusedFirst) {
    GameObject* first = pool->Spawn(Vector3(0), Math::Identity());
    GameObject* second = pool->Spawn(Vector3(0), Math::Identity());
    GameObject* third = pool->Spawn(Vector3(0), Math::Identity());
    // Returned as third, first, second but reused as first, second, third: the order of making
    // decides, not the order of return.
    pools.Despawn(third);
    pools.Despawn(first);
    pools.Despawn(second);
    EXPECT_EQ(pool->Spawn(Vector3(0), Math::Identity()), first);
    EXPECT_EQ(pool->Spawn(Vector3(0), Math::Identity()), second);
    EXPECT_EQ(pool->Spawn(Vector3(0), Math::Identity()), third);
    EXPECT_EQ(made, 3);
}

// Every copy the pool made, handed out or kept, each seen once.
std::vector<GameObject*> CopiesIn(Scene& scene) {
    std::vector<GameObject*> copies;
    // The argument takes in inactive objects too. Kept copies are switched off, and without them
    // the number found could not match `made`.
    for (Note* note : scene.ObjectsOfType<Note>(true)) copies.push_back(&note->GetGameObject());
    return copies;
}

TEST_F(PoolTest, APoolThatGrowsAheadKeepsItsCopiesApartAndKnowsWhichAreOut) {
    pool->SetGrowAhead(4);
    std::vector<GameObject*> out;
    // Whether every copy's answer agrees with what the test handed out, and none is out twice.
    auto check = [&](const std::string& when) {
        SCOPED_TRACE(when);
        const std::vector<GameObject*> copies = CopiesIn(world.GetScene());
        EXPECT_EQ(static_cast<int>(copies.size()), made);
        for (GameObject* copy : copies) {
            const bool handedOut = std::count(out.begin(), out.end(), copy) == 1;
            EXPECT_EQ(pools.IsSpawned(*copy), handedOut) << copy->GetInstanceID();
            EXPECT_EQ(copy->ActiveSelf(), handedOut);
        }
        EXPECT_EQ(pool->SpawnedCount(), static_cast<int>(out.size()));
        std::vector<GameObject*> distinct = out;
        // std::unique compares neighbours only, so the pointers are sorted first; it returns the
        // end when no two are equal.
        std::sort(distinct.begin(), distinct.end());
        EXPECT_EQ(std::unique(distinct.begin(), distinct.end()), distinct.end());
    };

    world.Tick(kFrame); // below its minimum of 4: fills to 8, a few copies per frame
    // One tick adds a fixed batch, which spreads the cost of creation over several frames. The 6
    // frames that follow are enough to reach 8.
    EXPECT_EQ(made, ObjectPool::kTopUpPerStep);
    world.RunFor(0.1, kFrame);
    EXPECT_EQ(made, 8);
    EXPECT_EQ(pool->ReturnedCount(), 8);
    check("grown ahead, nothing out");

    for (int i = 0; i < 40; ++i) out.push_back(pool->Spawn(Vector3(0), Math::Identity()));
    EXPECT_EQ(made, 40); // the 8 ready ones first, then 32 made on the spot
    check("40 out");

    world.RunFor(0.1, kFrame); // an eighth of 40 out is 5: fills to 10
    EXPECT_EQ(pool->ReturnedCount(), 10);
    EXPECT_EQ(made, 50);
    check("40 out, grown again");
    world.RunFor(1.0, kFrame);
    EXPECT_EQ(made, 50) << "grows only when it runs low";

    // Every second copy goes back, 20 of 40. With the 10 already waiting that makes 30 ready, so
    // the 25 spawns below need no new copy and leave 45 out.
    for (size_t i = 0; i < out.size(); i += 2) pools.Despawn(out[i]);
    // Despawn without a delay switches the copy off at once, so the active flag is enough to find
    // what was returned.
    std::erase_if(out, [&](GameObject* o) { return !o->ActiveSelf(); });
    check("half returned");
    for (int i = 0; i < 25; ++i) out.push_back(pool->Spawn(Vector3(0), Math::Identity()));
    EXPECT_EQ(made, 50); // 30 were ready
    check("45 out again");
}

// Growing ahead by 10 asks for more than the pool may keep. The capacity of 3 wins, and 30 frames
// would show any further creation.
TEST_F(PoolTest, GrowingAheadStaysWithinTheCapacity) {
    pool->SetGrowAhead(10);
    pool->SetCapacity(3);
    world.RunFor(0.5, kFrame);
    EXPECT_EQ(pool->ReturnedCount(), 3);
    EXPECT_EQ(made, 3);
}

TEST(PoolManagerTest, IsSpawnedAnswersForEveryPoolAndForgetsAReplacedOne) {
    World world;
    PoolManager& pools = PoolManager::For(world);
    int keyA = 0, keyB = 0;
    auto factory = [](Scene& scene, Transform*) { return scene.CreateGameObject("copy"); };
    ObjectPool& a = pools.CreatePool(&keyA, "A", factory);
    ObjectPool& b = pools.CreatePool(&keyB, "B", factory);
    GameObject* fromA = a.Spawn(Vector3(0), Math::Identity());
    GameObject* fromB = b.Spawn(Vector3(0), Math::Identity());
    GameObject* plain = world.GetScene().CreateGameObject("plain");
    EXPECT_TRUE(pools.IsSpawned(*fromA));
    EXPECT_TRUE(pools.IsSpawned(*fromB));
    EXPECT_FALSE(pools.IsSpawned(*plain));
    pools.Despawn(fromB);
    EXPECT_FALSE(pools.IsSpawned(*fromB));
    EXPECT_EQ(b.Spawn(Vector3(0), Math::Identity()), fromB);
    EXPECT_TRUE(pools.IsSpawned(*fromB));

    // Using a key again replaces its pool. A copy of the old pool then loses its link to pooling,
    // so Despawn treats it like any other object, while copies of B are unaffected.
    pools.CreatePool(&keyA, "A again", factory); // A's copies stay as plain objects
    EXPECT_FALSE(pools.IsSpawned(*fromA));
    EXPECT_TRUE(pools.IsSpawned(*fromB));
    LogCapture log;
    pools.Despawn(fromA);
    EXPECT_TRUE(log.Contains("Despawn: 'copy' was not spawned from a pool; destroying it"));

    world.GetScene().Destroy(fromB); // destroyed by another: no longer a copy that is out
    world.Tick(kFrame);
    GameObject* next = b.Spawn(Vector3(0), Math::Identity());
    EXPECT_TRUE(pools.IsSpawned(*next));
    EXPECT_EQ(b.SpawnedCount(), 1);
}

TEST(TemplatePoolTest, OnePoolPerTemplateCopiesTheTemplate) {
    ComponentRegistry registry;
    // The type name in the JSON below is resolved through this registry, so both must spell it the
    // same way.
    registry.Register<Note>("Note");
    DataLoader loader(registry, ".");
    auto prefab = std::make_shared<Template>(
        loader, "templates/Banknote.json",
        nlohmann::json::parse(R"({"id": "note", "name": "Banknote", "components": [{"type": "Note"}]})"));
    World world;
    PoolManager& pools = PoolManager::For(world);
    GameObject* a = pools.Spawn(prefab, Vector3(1, 2, 3), Math::Identity());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Name(), "Banknote");
    EXPECT_NE(a->GetComponent<Note>(), nullptr);
    EXPECT_EQ(a->GetTransform().Position(), Vector3(1, 2, 3));
    // The raw template pointer is the key of the pool that Spawn made on first use, so both
    // lookups must lead to the same pool.
    EXPECT_EQ(&pools.PoolFor(prefab), pools.FindPool(prefab.get()));
    pools.Despawn(a);
    EXPECT_EQ(pools.Spawn(prefab, nullptr, true), a);
}

} // namespace
