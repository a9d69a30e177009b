/*
 * Gives the economy tests a headless world where pools, drops and the wallet run together on
 * objects made by code. SetUp installs the tween and physics systems, the haptics service, the
 * pools and the star table; MakeWallet then builds the wallet when a test is ready for it. Each
 * object spawned through TestPoolFactory is counted and handed to the inject hook, which passes
 * the current wallet to its drops. A test that spawns drops therefore calls MakeWallet first, or
 * they are constructed with a null wallet.
 */
#pragma once
#include <array>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/pool/PoolManager.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/IPoolFactory.h"
#include "game/economy/CollectionUpdater.h"
#include "game/economy/MoneyDrop.h"
#include "game/economy/StarDrop.h"
#include "game/player/Tags.h"
#include "game/save/RDataMission.h"
#include "game/save/RDataMoney.h"
#include "game/save/RDataOpen.h"
#include "game/save/RDataStar.h"
#include "platform/simulated/CountingHaptics.h"
#include "tests/support/HeadlessWorld.h"

// Pools made by code for each kind; every spawn is "injected" by the fixture's hook, as
// the real factory injects through the container.
class TestPoolFactory : public IPoolFactory {
public:
    explicit TestPoolFactory(World& world) : _world(world) {}

    // The kind's number is the index into all three arrays, so it must stay below 7; a longer enum
    // needs longer arrays. The address of the kind's own slot in _keys identifies its pool, so two
    // kinds cannot collide.
    void Add(PoolsEnum kind, ObjectPool::Factory factory) {
        _pools[static_cast<size_t>(kind)] =
            &PoolManager::For(_world).CreatePool(&_keys[static_cast<size_t>(kind)], "test", std::move(factory));
    }
    GameObject* SpawnObject(PoolsEnum pool, Transform* parent, const Vector3& localPosition,
                            const Quaternion& localRotation, bool isWorldPos, float despawn) override {
        // The object is already counted and injected when its local pose is set, so the hook sees
        // the pose the pool gave it and not the one asked for here.
        GameObject* o = SpawnObject(pool, parent, isWorldPos, despawn);
        if (o) {
            o->GetTransform().SetLocalPosition(localPosition);
            o->GetTransform().SetLocalRotation(localRotation);
        }
        return o;
    }
    // The despawn time is ignored: nothing here returns an object after a delay. A kind without a
    // pool gives null and is not counted.
    GameObject* SpawnObject(PoolsEnum pool, Transform* parent, bool isWorldPos, float) override {
        ObjectPool* p = _pools[static_cast<size_t>(pool)];
        return p ? Finish(pool, p->Spawn(parent, isWorldPos)) : nullptr;
    }
    GameObject* SpawnObject(PoolsEnum pool, const Vector3& position, const Quaternion& rotation, float) override {
        ObjectPool* p = _pools[static_cast<size_t>(pool)];
        return p ? Finish(pool, p->Spawn(position, rotation)) : nullptr;
    }
    // Counts spawns since the start and does not fall when objects go back. After one finished
    // coin flight this still says 1, while the pool's SpawnedCount() says 0.
    [[nodiscard]] int Spawned(PoolsEnum kind) const { return _spawned[static_cast<size_t>(kind)]; }
    [[nodiscard]] ObjectPool* Pool(PoolsEnum kind) const { return _pools[static_cast<size_t>(kind)]; }

    // Runs at each successful spawn, not just when an object is first made, and may be left empty.
    std::function<void(GameObject&)> inject;

private:
    GameObject* Finish(PoolsEnum kind, GameObject* o) {
        if (o) {
            ++_spawned[static_cast<size_t>(kind)];
            if (inject) inject(*o);
        }
        return o;
    }
    World& _world;
    // Value-initialised to null, which is what SpawnObject tests for a kind that was never added.
    std::array<ObjectPool*, 7> _pools{};
    // Only the addresses of these slots matter; their values stay zero.
    std::array<int, 7> _keys{};
    std::array<int, 7> _spawned{};
};

// The headless world with tweens, physics, counting haptics and a wallet whose labels can
// be read.
class EconomyTest : public ::testing::Test, public HeadlessWorld {
protected:
    void SetUp() override {
        world.AddSystem(std::make_unique<TweenManager>());
        world.AddSystem(std::make_unique<PhysicsWorld>(world));
        world.SetService<IHaptics>(&haptics);
        AddPools();
        // The hook reads the wallet member when something is spawned, not now, so it can be set
        // here although the wallet is still null.
        pools.inject = [this](GameObject& o) {
            // Objects without a PhysicsDrop, such as the plain notes and the icons, pass through
            // untouched.
            for (PhysicsDrop* drop : o.GetComponents<PhysicsDrop>()) drop->Construct(wallet);
        };
        starData = std::make_shared<StarDataSO>();
        starData->starList = {{30}, {60}, {90}};
    }

    // The wallet and its labels; built on demand so a test can prepare the store first.
    CollectionUpdater& MakeWallet() {
        // Each call builds a fresh set of objects and points the members at it. An earlier hud is
        // not removed from the scene, but later spawns are injected with the newest wallet.
        GameObject* hud = world.GetScene().CreateGameObject("Hud");
        moneyText = hud->AddComponent<Text>();
        GameObject* starLabel = world.GetScene().CreateGameObject("StarLabel", &hud->GetTransform());
        starText = starLabel->AddComponent<Text>();
        GameObject* levelLabel = world.GetScene().CreateGameObject("LevelLabel", &hud->GetTransform());
        starLevelText = levelLabel->AddComponent<Text>();
        GameObject* bar = world.GetScene().CreateGameObject("StarBar", &hud->GetTransform());
        starBar = bar->AddComponent<Image>();
        GameObject* icon = world.GetScene().CreateGameObject("StarIcon", &hud->GetTransform());
        GameObject* target = world.GetScene().CreateGameObject("CoinTarget");
        target->GetTransform().SetPosition(Vector3(100, 1800, 0));
        GameObject* starTarget = world.GetScene().CreateGameObject("StarTarget");
        wallet = hud->AddComponent<CollectionUpdater>();
        wallet->moneyText = moneyText;
        wallet->starText = starText;
        wallet->starLevelText = starLevelText;
        wallet->starProgressImage = starBar;
        wallet->starIcon = icon->AddComponent<RectTransform>();
        wallet->collectTarget = target;
        wallet->collectStarTarget = starTarget;
        wallet->starDataSO = starData;
        // Construct comes after the fields are wired, because tests read the labels as soon as
        // this returns, before any frame has run.
        wallet->Construct(&pools, &money, &star);
        return *wallet;
    }

    // All four wrap the same store. It comes from the HeadlessWorld base, which is built before
    // these members, so their initialisers may refer to it.
    RDataMoney money{store};
    RDataStar star{store};
    RDataOpen open{store};
    RDataMission mission{store};
    CountingHaptics haptics;
    TestPoolFactory pools{world};
    std::shared_ptr<StarDataSO> starData;
    CollectionUpdater* wallet = nullptr;
    Text* moneyText = nullptr;
    Text* starText = nullptr;
    Text* starLevelText = nullptr;
    Image* starBar = nullptr;

private:
    // The tag doubles as the object's name, and tests find loose drops by it. The body is assigned
    // to rb by hand, since no prefab wires it.
    template <class Drop> static GameObject* MakeDrop(Scene& scene, Transform* parent, const char* tag) {
        GameObject* o = scene.CreateGameObject(tag, parent);
        o->SetTag(tag);
        auto* body = o->AddComponent<Rigidbody>();
        o->AddComponent<SphereCollider>()->radius = 0.1f;
        o->AddComponent<Drop>()->rb = body;
        return o;
    }
    void AddPools() {
        // Notes of the pile are bare objects without body, collider or drop, so physics leaves
        // them where the pile puts them.
        pools.Add(PoolsEnum::MoneyStatic,
                  [](Scene& scene, Transform* parent) { return scene.CreateGameObject("Note", parent); });
        pools.Add(PoolsEnum::Money, [](Scene& s, Transform* p) { return MakeDrop<MoneyDrop>(s, p, Tags::MONEY); });
        pools.Add(PoolsEnum::Star, [](Scene& s, Transform* p) { return MakeDrop<StarDrop>(s, p, "Star"); });
        const auto icon = [](Scene& scene, Transform* parent) {
            GameObject* o = scene.CreateGameObject("Icon", parent);
            scene.CreateGameObject("IconImage", &o->GetTransform());
            return o;
        };
        pools.Add(PoolsEnum::CoinUI, icon);
        pools.Add(PoolsEnum::StarUI, icon);
    }
};
