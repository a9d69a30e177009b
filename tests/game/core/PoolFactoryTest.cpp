/*
 * Checks how the pool factory turns a kind into a copy of a template, and how its table controls
 * the copies kept ready. SpawnObject() finds the kind's first entry, takes a copy from that
 * template's pool, injects it and places it. Copies can be made ahead in two ways, by preload
 * while loading and by growth during play, and both leave injection to the moment of handing out.
 * ReturnedCount() counts the copies waiting in a pool, not those in use.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/data/DataLoader.h"
#include "engine/pool/PoolManager.h"
#include "game/core/BasicPool.h"
#include "game/core/Injector.h"
#include "game/core/StaticEventHandler.h"
#include "tests/game/core/CoreScene.h"

namespace {

// Stands for a pooled object's component; counts its injections.
class Pickup : public Component {
public:
    void Inject(IObjectResolver& resolver) override { resolver.Invoke(this, &Pickup::Construct); }
    int injections = 0;

private:
    void Construct(IGameStateBroker*) { ++injections; }
};

class PoolFactoryTest : public ::testing::Test, public CoreScene {
protected:
    // Pickup is registered before the templates are made, because their JSON names it as a
    // component type.
    PoolFactoryTest() {
        registry.Register<Pickup>("Pickup");
        money = MakeTemplate("Banknote");
        star = MakeTemplate("Star");
    }
    std::shared_ptr<Template> MakeTemplate(const std::string& name) {
        return std::make_shared<Template>(
            loader, "templates/" + name + ".json",
            nlohmann::json{{"id", "root"}, {"name", name}, {"components", {{{"type", "Pickup"}}}}});
    }
    // The order of these members matters: the loader is built on the registry and the templates on
    // the loader, and they are destroyed in reverse.
    ComponentRegistry registry;
    DataLoader loader{registry, "."};
    std::shared_ptr<Template> money;
    std::shared_ptr<Template> star;
};

TEST_F(PoolFactoryTest, FirstEntryOfAKindWinsAndAMissingKindLogsPrefabNull) {
    poolFactory->items = {{PoolsEnum::Money, money}, {PoolsEnum::Money, star}};
    ASSERT_TRUE(Build());
    // The last argument is the time in seconds until the copy goes back to its pool; 0 means it
    // stays out until someone returns it.
    GameObject* copy = poolFactory->SpawnObject(PoolsEnum::Money, Vector3(1, 0, 0), Math::Identity(), 0.0f);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Name(), "Banknote");
    LogCapture log;
    EXPECT_EQ(poolFactory->SpawnObject(PoolsEnum::Coffee, Vector3(0), Math::Identity(), 0.0f), nullptr);
    EXPECT_EQ(log.Count("Prefab null"), 1);
}

TEST_F(PoolFactoryTest, AnEntrysGrowAheadKeepsCopiesReadyInItsPool) {
    // The second Money entry asks for 50, so its growth would be plain to see in the count if it
    // were used.
    poolFactory->items = {{PoolsEnum::Money, money, 3}, {PoolsEnum::Money, money, 50}, {PoolsEnum::Star, star, 0}};
    ASSERT_TRUE(Build());
    GameObject* first = poolFactory->SpawnObject(PoolsEnum::Money, Vector3(0), Math::Identity(), 0.0f);
    poolFactory->SpawnObject(PoolsEnum::Star, Vector3(0), Math::Identity(), 0.0f);
    // The growth happens over the following frames, so the count is read after a short run.
    RunSeconds(0.2);
    PoolManager& pools = PoolManager::For(world);
    EXPECT_EQ(pools.PoolFor(money).ReturnedCount(), 6); // the first entry's 3, filled to twice that
    EXPECT_EQ(pools.PoolFor(star).ReturnedCount(), 0);  // made only when spawned
    GameObject* copy = poolFactory->SpawnObject(PoolsEnum::Money, Vector3(0), Math::Identity(), 0.0f);
    ASSERT_NE(copy, nullptr);
    // The first copy was never returned, so this one must come from those made ahead, which leaves
    // 6 - 1 = 5.
    EXPECT_NE(copy, first);
    EXPECT_EQ(copy->GetComponent<Pickup>()->injections, 1); // a copy made ahead is injected when handed out
    EXPECT_TRUE(pools.IsSpawned(*copy));
    EXPECT_EQ(pools.PoolFor(money).ReturnedCount(), 5);
}

TEST_F(PoolFactoryTest, DespawnTimeZeroLeavesTheCopyOutAndAnotherReturnsItThen) {
    poolFactory->items = {{PoolsEnum::Money, money}};
    ASSERT_TRUE(Build());
    GameObject* kept = poolFactory->SpawnObject(PoolsEnum::Money, Vector3(0), Math::Identity(), 0.0f);
    GameObject* timed = poolFactory->SpawnObject(PoolsEnum::Money, Vector3(0), Math::Identity(), 2.5f);
    // The two runs add up to the 2.5 s asked for: still out at 2.45 s, returned at 2.5 s.
    RunSeconds(2.45);
    EXPECT_TRUE(timed->ActiveSelf());
    RunSeconds(0.05);
    EXPECT_FALSE(timed->ActiveSelf());
    RunSeconds(5.0);
    EXPECT_TRUE(kept->ActiveSelf());
}

TEST_F(PoolFactoryTest, EverySpawnInjectsTheCopyAgainAndPlacesIt) {
    // The kind is only a key to the table, so the banknote template can stand in for the serum.
    poolFactory->items = {{PoolsEnum::Serum, money}};
    ASSERT_TRUE(Build());
    GameObject* holder = Make("holder");
    holder->GetTransform().SetPosition(Vector3(0, 0, 4));
    // The position is taken relative to the holder here: (1, 0, 0) with the holder at z 4 gives
    // (1, 0, 4).
    GameObject* first = poolFactory->SpawnObject(PoolsEnum::Serum, &holder->GetTransform(), Vector3(1, 0, 0),
                                                 Math::Identity(), false, 0.0f);
    EXPECT_EQ(first->GetTransform().Position(), Vector3(1, 0, 4));
    EXPECT_EQ(first->GetComponent<Pickup>()->injections, 1);
    PoolManager::For(world).Despawn(first); // holders return copies themselves
    GameObject* again = poolFactory->SpawnObject(PoolsEnum::Serum, &holder->GetTransform(), true, 0.0f);
    ASSERT_EQ(again, first);
    EXPECT_EQ(again->GetTransform().Parent(), &holder->GetTransform());
    // The same object came back from the pool, and its count of 2 shows that injection runs on
    // each spawn, not only when a copy is built. A component's Construct must therefore bear being
    // called again.
    EXPECT_EQ(again->GetComponent<Pickup>()->injections, 2);
}

TEST_F(PoolFactoryTest, BasicPoolStacksOnePerTenthOfASecondAtMostOnePerFrame) {
    poolFactory->items = {{PoolsEnum::StarUI, star}};
    GameObject* spawner = Make("spawner");
    spawner->AddComponent<Injector>();
    spawner->AddComponent<BasicPool>()->poolsEnum = PoolsEnum::StarUI;
    ASSERT_TRUE(Build());
    int bakes = 0;
    // Subscribed before the first tick, because the rebuild request is raised in the spawner's
    // Start.
    const ListenerId bake = StaticEventHandler::AddBakeNavMesh([&] { ++bakes; });
    world.Tick(0.05f); // Start: first spawn and a rebuild request; 0.05 s on the timer
    world.Tick(0.05f); // 0.1 s: second spawn
    world.Tick(0.25f); // a long frame still spawns once
    // The channel is static and the listener refers to a local variable, so it must be removed
    // before the test returns.
    StaticEventHandler::RemoveBakeNavMesh(bake);
    std::vector<float> heights;
    for (const auto& o : world.GetScene().Objects())
        if (o->Name() == "Star") heights.push_back(o->GetTransform().Position().y);
    // Each star sits 1 higher than the one before, starting at 0.5. Three ticks give three stars,
    // although the last tick alone covers 0.25 s, more than two intervals.
    EXPECT_EQ(heights, (std::vector<float>{0.5f, 1.5f, 2.5f}));
    EXPECT_EQ(bakes, 1);
}

} // namespace

// A preloading entry has its copies made while the scene loads, and the growth ahead then
// has nothing to build during play; the kind's first entry decides, as for the growth.
TEST_F(PoolFactoryTest, AnEntrysPreloadMakesItsCopiesBeforeTheFirstFrame) {
    // The first entry asks for 8 copies and the second for 40, so the count of 8 below shows which
    // one decided.
    Items first{PoolsEnum::Money, money, 3};
    first.preload = 8;
    Items second{PoolsEnum::Money, money, 0};
    second.preload = 40;
    poolFactory->items = {first, second, {PoolsEnum::Star, star, 0}};
    poolFactory->Awake(); // as when the table comes with the scene file, before the component wakes
    ASSERT_TRUE(Build());
    PoolManager& pools = PoolManager::For(world);
    EXPECT_EQ(pools.PoolFor(money).ReturnedCount(), 8);
    EXPECT_EQ(pools.PoolFor(star).ReturnedCount(), 0);
    GameObject* copy = poolFactory->SpawnObject(PoolsEnum::Money, Vector3(0), Math::Identity(), 0.0f);
    ASSERT_NE(copy, nullptr);
    // The copies were built before the container was, so preloading cannot have injected them; the
    // single injection comes from this spawn.
    EXPECT_EQ(copy->GetComponent<Pickup>()->injections, 1) << "a preloaded copy is injected when handed out";
    RunSeconds(0.2);
    EXPECT_EQ(pools.PoolFor(money).ReturnedCount(), 7) << "above the growth's low mark: nothing built in play";
    // One of the 8 is out and 7 are waiting. Preload counts the waiting copies, so this wake
    // builds one more instead of another 8.
    poolFactory->Awake();
    EXPECT_EQ(pools.PoolFor(money).ReturnedCount(), 8) << "a second wake tops the ready copies up, no more";
}
