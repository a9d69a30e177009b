// Every shipped scene, template and record, loaded with the registry of the running game.
// These tests catch faults in the data files: a scene that stops loading, a level that
// logs errors while it runs, zones sharing a save id, a pool kind without a template, an
// injection route taken twice, and the two headless fixtures no longer doing their job.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/GameHost.h"
#include "engine/animation/Animator.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/data/DataLoader.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedFingerSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/visual/Camera.h"
#include "game/boot/AdsCounter.h"
#include "game/cafe/Waiter.h"
#include "game/core/BasicPool.h"
#include "game/core/GameEventController.h"
#include "game/core/GameEventSystem.h"
#include "game/core/GameInjector.h"
#include "game/core/GameSystem.h"
#include "game/core/Injector.h"
#include "game/core/PoolFactory.h"
#include "game/core/PoolsEnum.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/economy/PhysicsDrop.h"
#include "game/economy/PlayerTakeMoney.h"
#include "game/hospital/Customer.h"
#include "game/hospital/EmergencyManager.h"
#include "game/hospital/EmergencyRoom.h"
#include "game/hospital/ExaminationRoom.h"
#include "game/hospital/PlayerTakeStack.h"
#include "game/hospital/ReceptionManager.h"
#include "game/hospital/RoomManager.h"
#include "game/hospital/RoomPart.h"
#include "game/hospital/SerumStackManager.h"
#include "game/hospital/StackFactory.h"
#include "game/player/GateController.h"
#include "game/player/JoystickSystem.h"
#include "game/player/NavMeshBaker.h"
#include "game/player/NavMeshMover.h"
#include "game/player/PlayerRoomTrigger.h"
#include "game/presentation/CameraManager.h"
#include "game/presentation/CanvasManager.h"
#include "game/presentation/HandClick.h"
#include "game/presentation/SoundManager.h"
#include "game/presentation/TutorialManager.h"
#include "game/presentation/TutorialPoint.h"
#include "game/progression/MissionManager.h"
#include "game/progression/MissionNotification.h"
#include "game/progression/OpenScript.h"
#include "game/progression/RoomOptionalUpgrade.h"
#include "game/progression/SpecialItem.h"
#include "game/progression/SpecialItemController.h"
#include "game/progression/SpecialItemManager.h"
#include "game/progression/SpecialItemSO.h"
#include "game/progression/UpgradeRoomManager.h"
#include "game/save/RDataMoney.h"
#include "game/save/RDataOpen.h"
#include "tests/support/HeadlessGame.h"

namespace fs = std::filesystem;

namespace {

using HeadlessGame::kFrame;

// Every line of the log with its level; the previous sink comes back afterwards.
class LevelLog {
public:
    // withWarnings: warnings are collected too, for scenes that must run clean.
    explicit LevelLog(bool withWarnings = false) {
        // The lambda keeps a pointer to this object, so the log has to outlive its time as the
        // sink. Tests create it before the host, which lets it catch lines from loading and, as
        // locals are destroyed in reverse order, from the host's teardown too.
        _previous = Debug::SetSink([this, withWarnings](LogLevel level, std::string_view line) {
            if (level == LogLevel::Error || (withWarnings && level == LogLevel::Warning)) _errors.emplace_back(line);
        });
    }
    // Logs must end in the reverse order of their creation, since each one puts back the sink it
    // found.
    ~LevelLog() { Debug::SetSink(std::move(_previous)); }
    // A copy would restore the same sink a second time, while the installed lambda would still
    // point at the first object.
    LevelLog(const LevelLog&) = delete;
    LevelLog& operator=(const LevelLog&) = delete;

    // Each distinct line once, with how often it came, in order of first appearance.
    [[nodiscard]] std::string Errors() const {
        // The map counts and the vector keeps the order. Lines a, b, a come out as "  a  (x2)" and
        // then "  b". With nothing collected the result is empty, so tests compare it with "" and
        // a failure prints the lines themselves.
        std::vector<std::string> order;
        std::map<std::string, int> counts;
        for (const auto& line : _errors)
            if (counts[line]++ == 0) order.push_back(line);
        std::string all;
        for (const auto& line : order)
            all += "  " + line + (counts[line] > 1 ? "  (x" + std::to_string(counts[line]) + ")" : "") + "\n";
        return all;
    }
    // Lets a test judge loading and running apart: errors already reported for one phase do not
    // show up again in the next.
    void Clear() { _errors.clear(); }

private:
    // Holds warnings as well when the log was made with withWarnings; the level itself is not
    // kept.
    std::vector<std::string> _errors;
    LogSink _previous;
};

fs::path AssetRoot() { return GameHost::DefaultAssetRoot(); }

// Files below assets/<folder> with their path relative to assets/, sorted.
std::vector<std::string> AssetFiles(const std::string& folder) {
    // The order in which a directory is read is not fixed, so the list is sorted to give the same
    // test order on each machine. A missing folder gives an empty list, because the iterator would
    // throw on it.
    std::vector<std::string> files;
    const fs::path root = AssetRoot();
    if (!fs::exists(root / folder)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            files.push_back(fs::relative(entry.path(), root).generic_string());
    std::sort(files.begin(), files.end());
    return files;
}

// "scenes/fixtures/Economy.json" -> "fixtures/Economy", the name the loader takes.
std::string SceneName(const std::string& file) {
    // Cuts the first 7 and the last 5 characters without checking what they are, so the input has
    // to be a path as AssetFiles("scenes") returns it.
    std::string name = file.substr(std::string("scenes/").size());
    return name.substr(0, name.size() - std::string(".json").size());
}

std::unique_ptr<GameHost> StartHost(const std::string& scene) { return HeadlessGame::Make(HeadlessGame::Options(scene)); }

// Climbs from the object to the root and puts each parent's name in front, giving for example
// "Hall/Room/Bed". Names need not be unique, so the path is for messages and not for looking
// objects up.
std::string PathOf(const GameObject& object) {
    std::string path = object.Name();
    for (const Transform* t = object.GetTransform().Parent(); t; t = t->Parent())
        path.insert(0, t->GetGameObject().Name() + "/");
    return path;
}

// Objects carrying an Injector on the chain from the object up to the root.
int InjectorsAbove(const GameObject& object) {
    // Counting starts at the object itself, so a marker on the same object counts too. An object
    // adds at most one, however many Injector components it carries.
    int count = 0;
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent())
        if (t->GetGameObject().GetComponent<Injector>()) ++count;
    return count;
}

// Also true for classes derived from T, and false for a null pointer.
template <class T> bool Is(Component* c) { return dynamic_cast<T*>(c) != nullptr; }

// Components the composition root injects itself and whose injection subscribes or bakes:
// below an Injector they would be injected twice.
bool RegisteredAndSubscribing(Component* c) {
    // The list is kept by hand. A new component that the composition root injects and that
    // subscribes has to be added here, or the route test will not notice a second injection.
    return Is<GameSystem>(c) || Is<GameEventSystem>(c) || Is<GameInjector>(c) || Is<JoystickSystem>(c) ||
           Is<NavMeshBaker>(c) || Is<ReceptionManager>(c);
}

// Components nobody but an Injector above them injects.
bool NeedsInjector(Component* c) {
    // Also kept by hand: a component missing from this list can sit in a scene without any
    // Injector above it and no test here will tell.
    return Is<GameEventController>(c) || Is<NavMeshMover>(c) || Is<PlayerRoomTrigger>(c) || Is<PlayerTakeMoney>(c) ||
           Is<OpenScript>(c) || Is<MissionManager>(c) || Is<BasicPool>(c) || Is<EmergencyRoom>(c) ||
           Is<EmergencyManager>(c) || Is<PlayerTakeStack>(c) || Is<SerumStackManager>(c) || Is<StackFactory>(c) ||
           Is<Waiter>(c) || Is<CameraManager>(c) || Is<CanvasManager>(c) || Is<TutorialManager>(c) ||
           Is<AdsCounter>(c) || Is<SpecialItem>(c) || Is<SpecialItemController>(c);
}

// ------------------------------------------------------------------------ every scene

class EveryScene : public ::testing::TestWithParam<std::string> {};

// The log is created before the host, so the first check covers loading. It is then cleared, and
// the second check covers only the simulated minute, which tells a maintainer which phase went
// wrong.
TEST_P(EveryScene, LoadsAndRunsAMinuteWithoutErrors) {
    const std::string name = SceneName(GetParam());
    LevelLog log;
    auto host = StartHost(name);
    ASSERT_TRUE(host->Start()) << name << " does not load:\n" << log.Errors();
    EXPECT_EQ(log.Errors(), "") << name << " logs errors while loading";
    log.Clear();
    HeadlessGame::RunSeconds(*host, 60.0);
    EXPECT_EQ(log.Errors(), "") << name << " logs errors in its first minute";
}

// Compares each component's type with the number of Injector markers from its object up to the
// root. Passing true to the search includes objects that are switched off, such as rooms not yet
// bought, whose wiring faults would otherwise surface only once a player opens them.
TEST_P(EveryScene, EverySubscribingComponentHasOneInjectionRoute) {
    const std::string name = SceneName(GetParam());
    auto host = StartHost(name);
    ASSERT_TRUE(host->Start());
    const Scene& scene = host->GetWorld().GetScene();
    // Without a GameInjector there is no container to do the injecting, so the counts below would
    // mean nothing.
    if (!scene.FindObjectOfType<GameInjector>(true)) GTEST_SKIP() << name << " has no composition root";
    for (Component* c : scene.FindObjectsOfType<Component>(true)) {
        const GameObject& object = c->GetGameObject();
        const int injectors = InjectorsAbove(object);
        if (RegisteredAndSubscribing(c)) {
            EXPECT_EQ(injectors, 0) << name << ": " << PathOf(object)
                                    << " is injected by the container and lies below an Injector too";
        }
        if (NeedsInjector(c)) {
            // With 0 markers nothing injects the component, and with 2 it is injected by both. An
            // OpenScript with a marker on its own object and another on its parent gives 2 and
            // fails.
            EXPECT_EQ(injectors, 1) << name << ": " << PathOf(object) << " has " << injectors
                                    << " Injector markers on its way to the root; it needs exactly one";
        }
    }
}

// The folder is read when gtest sets up the suite, so a scene file added below assets/scenes gets
// both tests without a change here.
std::vector<std::string> SceneFiles() { return AssetFiles("scenes"); }

INSTANTIATE_TEST_SUITE_P(Assets, EveryScene, ::testing::ValuesIn(SceneFiles()),
                         [](const ::testing::TestParamInfo<std::string>& testInfo) {
                             // gtest accepts only letters, digits and underscores in these names,
                             // so "fixtures/Economy" becomes "fixtures_Economy". Names must also
                             // be unique, which rules out two scenes that differ only in a slash
                             // against an underscore.
                             std::string n = SceneName(testInfo.param);
                             std::replace(n.begin(), n.end(), '/', '_');
                             return n;
                         });

// ------------------------------------------------------------------------ templates and records

TEST(AssetFiles, EveryTemplateInstantiatesAndEveryRecordLoads) {
    // Everything is loaded into a running main scene, so the templates meet the same registry and
    // systems as in the game.
    LevelLog log;
    auto host = StartHost("MainScene");
    ASSERT_TRUE(host->Start()) << log.Errors();
    Scene& scene = host->GetWorld().GetScene();
    for (const std::string& file : AssetFiles("templates")) {
        // Templates are named by their whole path below assets/, with folder and extension, unlike
        // scenes, which go by the short name.
        std::shared_ptr<Template> tpl = host->Loader().LoadTemplate(file);
        ASSERT_TRUE(tpl) << file << " does not load:\n" << log.Errors();
        EXPECT_TRUE(tpl->Instantiate(scene)) << file << " does not instantiate:\n" << log.Errors();
    }
    for (const std::string& file : AssetFiles("records"))
        EXPECT_TRUE(host->Loader().LoadRecord(file)) << file << " does not load:\n" << log.Errors();
    // The instances stay in the scene, and one frame gives them the chance to log errors that only
    // show once they run.
    host->Tick(kFrame);
    EXPECT_EQ(log.Errors(), "");
}

// ------------------------------------------------------------------------ the level's data

class MainSceneData : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so the tests may use host and zones
    // without checking them again. None of the tests on this fixture ticks the host, so they judge
    // the level as it stands right after the start.
    void SetUp() override {
        host = StartHost("MainScene");
        ASSERT_TRUE(host->Start());
        zones = scene().FindObjectsOfType<OpenScript>(true);
        ASSERT_FALSE(zones.empty()) << "MainScene has no purchasable zones";
    }
    Scene& scene() { return host->GetWorld().GetScene(); }

    // The zone whose openList switches on this zone's pad; null for a pad that starts on.
    OpenScript* Opener(OpenScript& zone) {
        // A zone's pad is its first child by convention, so the zone must have one. If several
        // zones open the same pad, the first in the list is returned.
        GameObject* pad = &zone.GetTransform().GetChild(0)->GetGameObject();
        for (OpenScript* other : zones)
            if (std::find(other->openList.begin(), other->openList.end(), pad) != other->openList.end()) return other;
        return nullptr;
    }

    std::unique_ptr<GameHost> host;
    // Borrowed from the scene, so the pointers are good only while the host lives and keeps this
    // scene loaded.
    std::vector<OpenScript*> zones;
};

TEST_F(MainSceneData, ZonesHaveUniqueSaveIdsPadsAndContentsThatStartOff) {
    // Maps each save id to the first zone that uses it. emplace leaves an existing entry alone, so
    // on a clash the message can name both zones.
    std::map<int, std::string> seen;
    for (OpenScript* zone : zones) {
        const std::string who = PathOf(zone->GetGameObject());
        auto [it, fresh] = seen.emplace(zone->saveId, who);
        EXPECT_TRUE(fresh) << who << " and " << it->second << " share saveId " << zone->saveId;
        EXPECT_GT(zone->priceValue, 0) << who << " costs nothing";
        EXPECT_GT(zone->animationDuration, 0.0f) << who << " needs a positive count-down";
        EXPECT_NE(zone->priceText, nullptr) << who << " has no price label";
        EXPECT_TRUE(zone->GetGameObject().ActiveSelf()) << who << " must be on, or the controller does not count it";
        // Fatal, unlike the checks before it, because the pad is looked up as child 0 elsewhere in
        // these tests.
        ASSERT_GT(zone->GetTransform().ChildCount(), 0) << who << " has no pad";
        for (GameObject* object : zone->openList) {
            ASSERT_NE(object, nullptr) << who << " has an empty openList entry";
            EXPECT_FALSE(object->ActiveSelf()) << who << " opens " << PathOf(*object) << ", which is already on";
        }
    }
    // Bounds on the size of the level. The chain test below asks for at least 15, so together the
    // tests accept 15 to 20 zones.
    EXPECT_GE(zones.size(), 12u);
    EXPECT_LE(zones.size(), 20u);
}

TEST_F(MainSceneData, ZonesGrowDearerAlongTheChainAndTheFirstIsAffordable) {
    // Read from the host's own store before anything is bought, so it is the wallet a new player
    // has.
    const int startingMoney = RDataMoney(*host->Platform().saveStore).GetMoneyValue();
    int padsOnAtStart = 0;
    for (OpenScript* zone : zones) {
        const std::string who = PathOf(zone->GetGameObject());
        OpenScript* opener = Opener(*zone);
        // A zone that nobody opens is where the level begins, so its pad has to be on and its
        // price within reach. With a wallet of 50 the limit is 100.
        if (!opener) {
            ++padsOnAtStart;
            EXPECT_TRUE(zone->GetTransform().GetChild(0)->GetGameObject().ActiveSelf())
                << who << ": no zone opens its pad, so it must start on";
            // The first purchase comes from the starting wallet and a few called patients.
            EXPECT_LE(zone->priceValue, startingMoney + 50) << who << " is out of reach at the start";
            continue;
        }
        EXPECT_FALSE(zone->GetTransform().GetChild(0)->GetGameObject().ActiveSelf())
            << who << ": its pad is opened by " << PathOf(opener->GetGameObject()) << " and must start off";
        EXPECT_GE(zone->priceValue, opener->priceValue)
            << who << " is cheaper than " << PathOf(opener->GetGameObject()) << ", which leads to it";
    }
    // With 0 the player could never buy anything; with 2 or more the level would no longer be one
    // chain.
    EXPECT_EQ(padsOnAtStart, 1) << "the level should start with exactly one zone to buy";
}

TEST_F(MainSceneData, EveryPoolKindHasAnEntryWhoseTemplateLoads) {
    auto* factory = scene().FindObjectOfType<PoolFactory>(true);
    ASSERT_NE(factory, nullptr);
    // The number of kinds comes from the enum's name table, so a new kind is checked without a
    // change here. The loop at the end relies on the enum values running from 0 without gaps, as
    // the table is indexed by value.
    constexpr size_t kinds = std::size(EnumNames<PoolsEnum>::names);
    std::set<int> seen;
    for (const Items& item : factory->items) {
        EXPECT_TRUE(item.SpawnObject) << "pool entry " << EnumNames<PoolsEnum>::names[static_cast<int>(item.Name)]
                                      << " has no template";
        // insert reports false when the kind was already there, which is how a second entry for
        // one kind is found.
        EXPECT_TRUE(seen.insert(static_cast<int>(item.Name)).second)
            << "pool kind " << EnumNames<PoolsEnum>::names[static_cast<int>(item.Name)] << " is listed twice";
    }
    for (size_t k = 0; k < kinds; ++k)
        EXPECT_TRUE(seen.count(static_cast<int>(k)))
            << "pool kind " << EnumNames<PoolsEnum>::names[k] << " has no entry: its spawner would get \"Prefab null\"";
}

// Patients walk over the notes and stars lying on the floor without kicking them about
// (a pile costs nothing until the nurse comes), while the nurse's pickup and the floors
// still meet them: the templates' layers and the scene's rule must agree.
TEST_F(MainSceneData, PatientsPassOverLooseDropsWhichTheFloorsAndTheNursesPickupStillMeet) {
    auto* physics = host->GetWorld().GetSystem<PhysicsWorld>();
    ASSERT_NE(physics, nullptr);
    // Each pair holds a name for the failure message and the layer the object is on. Only layers
    // are compared, so nothing has to move or collide.
    std::vector<std::pair<std::string, int>> walkers, drops;
    for (const std::string& file : AssetFiles("templates")) {
        // Layers are read from a real instance, so they are the ones objects have when spawned in
        // the game.
        GameObject* o = host->Loader().LoadTemplate(file)->Instantiate(scene());
        ASSERT_NE(o, nullptr) << file;
        // A patient without a collider cannot push anything, so its layer does not matter.
        if (o->GetComponent<Customer>() && o->GetComponent<Collider>()) walkers.emplace_back(file, o->Layer());
        if (o->GetComponent<PhysicsDrop>()) drops.emplace_back(file, o->Layer());
    }
    ASSERT_GE(walkers.size(), 4u);
    // An exact count: a third kind of drop fails here until someone has looked at its layer and
    // raised the number.
    ASSERT_EQ(drops.size(), 2u); // the banknote and the star
    auto* pickup = scene().FindObjectOfType<PlayerTakeMoney>(true);
    ASSERT_NE(pickup, nullptr);
    // Starts with the pickup, then gains the player's colliders and the floors from the search
    // that follows.
    std::vector<std::pair<std::string, int>> meeting{{"the nurse's pickup", pickup->GetGameObject().Layer()}};
    for (Collider* c : scene().FindObjectsOfType<Collider>(true))
        if (c->GetGameObject().CompareTag("Player") || c->GetGameObject().Layer() == 8)
            meeting.emplace_back(PathOf(c->GetGameObject()), c->GetGameObject().Layer());
    // The pickup alone would let the checks below pass, so the size shows that the search found
    // something as well.
    ASSERT_GE(meeting.size(), 3u); // the pickup, the nurse and at least one floor
    // Each drop is checked against both groups with opposite expectations: 4 walkers and 2 drops
    // make 8 pairs that must ignore each other. A rule that simply switched off all contacts for
    // the drops would pass the first half and fail the second.
    for (const auto& [drop, dropLayer] : drops) {
        for (const auto& [walker, walkerLayer] : walkers)
            EXPECT_TRUE(physics->GetIgnoreLayerCollision(walkerLayer, dropLayer)) << walker << " kicks " << drop;
        for (const auto& [who, layer] : meeting)
            EXPECT_FALSE(physics->GetIgnoreLayerCollision(layer, dropLayer)) << who << " passes through " << drop;
    }
}

// Every binding of the buttons below `root` that calls `method` on `target`, by argument.
std::vector<std::string> BoundArguments(GameObject& root, const GameObject* target, const std::string& method) {
    // Walks the tree with its own stack, including the root and objects that are switched off.
    // Children are taken from last to first, so the result is not in scene order and a caller that
    // cares must sort it. One entry is added per binding, so a button bound twice counts twice.
    std::vector<std::string> arguments;
    std::vector<Transform*> open{&root.GetTransform()};
    while (!open.empty()) {
        Transform* t = open.back();
        open.pop_back();
        if (auto* button = t->GetGameObject().GetComponent<Button>())
            for (const ButtonBinding& binding : button->onClick)
                if (binding.target.Get() == target && binding.method == method) arguments.push_back(binding.argument);
        for (int i = 0; i < t->ChildCount(); ++i) open.push_back(t->GetChild(i));
    }
    return arguments;
}

// An object counts as below itself, because the climb starts at the object and not at its parent.
bool IsBelow(const GameObject& object, const GameObject& ancestor) {
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent())
        if (&t->GetGameObject() == &ancestor) return true;
    return false;
}

// Works in two passes: the rooms come first and their levels are collected in a set, then each
// upgrade zone must open at least one object from that set. The order matters, since the second
// pass would fail for all upgrade zones with an empty set.
TEST_F(MainSceneData, EveryZoneListRoomPartAndRoomLevelResolves) {
    std::set<GameObject*> roomLevels;
    int examinationRooms = 0;
    auto* registry = scene().FindObjectOfType<RoomManager>(true);
    ASSERT_NE(registry, nullptr);
    for (ExaminationRoom* room : scene().FindObjectsOfType<ExaminationRoom>(true)) {
        const std::string who = PathOf(room->GetGameObject());
        ++examinationRooms;
        // A room can be complete in itself and still be useless: patients are sent by way of the
        // registry, so being in the scene is not enough.
        EXPECT_NE(std::find(registry->rooms.begin(), registry->rooms.end(), room), registry->rooms.end())
            << who << " is not in the RoomManager's list, so no patient is ever sent there";
        EXPECT_NE(room->customerHolder, nullptr) << who << " has no place for the patient";
        EXPECT_NE(room->cleaningSign, nullptr) << who << " has no cleaning sign";
        EXPECT_FALSE(room->roomParts.empty()) << who << " has no part to clean";
        for (RoomPart* part : room->roomParts) {
            ASSERT_NE(part, nullptr) << who << " has an empty roomParts entry";
            EXPECT_NE(part->cleanProgressBar, nullptr) << who << ": " << PathOf(part->GetGameObject()) << " has no bar";
        }
        // Two is the least that makes an upgrade possible: the level the room starts with and one
        // to change to.
        EXPECT_GE(room->roomLevels.size(), 2u) << who << " cannot be upgraded";
        for (GameObject* level : room->roomLevels) {
            ASSERT_NE(level, nullptr) << who << " has an empty roomLevels entry";
            roomLevels.insert(level);
        }
    }
    EXPECT_GE(examinationRooms, 6);
    for (RoomBase* room : registry->rooms) EXPECT_NE(room, nullptr) << "the RoomManager lists an empty room";

    int upgradeZones = 0;
    for (OpenScript* zone : zones) {
        const std::string who = PathOf(zone->GetGameObject());
        EXPECT_NE(zone->starSpawnPoint, nullptr) << who << " has no star spawn point";
        EXPECT_FALSE(zone->openList.empty()) << who << " opens nothing";
        for (GameObject* object : zone->closeList) EXPECT_NE(object, nullptr) << who << " has an empty closeList entry";
        // The other kinds of zone are done here, as only a room upgrade has to lead to a room's
        // level. Checks meant for all zones belong above this line.
        if (zone->openObjectType != OpenObjectType::RoomUpgrade) continue;
        ++upgradeZones;
        // One match is enough, so an upgrade zone may open other objects along with the level.
        const bool opensALevel = std::any_of(zone->openList.begin(), zone->openList.end(),
                                             [&](GameObject* o) { return roomLevels.count(o) > 0; });
        EXPECT_TRUE(opensALevel) << who << " is a room upgrade but opens no room's level";
    }
    // If no zone were marked as an upgrade, the check in the loop would never run and the test
    // would pass without having looked at one.
    EXPECT_GE(upgradeZones, 1);
}

TEST_F(MainSceneData, AtLeastFifteenZonesWhosePricesRiseAlongTheChain) {
    ASSERT_GE(zones.size(), 15u);
    // Walk the chain from the zone whose pad starts on; each zone opens the next pad.
    OpenScript* zone = nullptr;
    // Should several zones have no opener, the last one is taken and the final count then fails.
    // If the zones formed a closed ring, none would be found and the next check stops the test.
    for (OpenScript* z : zones)
        if (!Opener(*z)) zone = z;
    ASSERT_NE(zone, nullptr);
    std::set<OpenScript*> walked;
    // insert reports false for a zone already visited, which ends the walk if the chain bends back
    // on itself; otherwise a loop in the data would hang the test.
    while (zone && walked.insert(zone).second) {
        OpenScript* next = nullptr;
        // At a fork the last zone found is followed. The other branch stays unvisited and is
        // caught by the count at the end.
        for (OpenScript* z : zones)
            if (Opener(*z) == zone) next = z;
        if (next) {
            // Stricter than the earlier price test, which lets a zone cost the same as its opener:
            // 80 after 80 passes there and fails here.
            EXPECT_GT(next->priceValue, zone->priceValue)
                << PathOf(next->GetGameObject()) << " should cost more than " << PathOf(zone->GetGameObject());
        }
        zone = next;
    }
    // This makes the walk a proof: 15 zones of which only 12 were reached means a fork, a second
    // start or a ring apart from the main chain.
    EXPECT_EQ(walked.size(), zones.size()) << "some zones are not on the chain from the first pad";
}

TEST_F(MainSceneData, MissionsFormOneChainAndEachHasATutorialPointWithAnArrow) {
    auto* manager = scene().FindObjectOfType<MissionManager>(true);
    ASSERT_NE(manager, nullptr);
    const std::vector<Mission>& missions = manager->missions;
    // Fatal, because front() on an empty list is undefined.
    ASSERT_GE(missions.size(), 10u);
    EXPECT_EQ(missions.front().missionShowEvent, GameEventState::StartGame);
    // The missions are linked only by events: each one's show event has to equal the complete
    // event of its predecessor. If mission 3 is taken out or moved, mission 4 waits for an event
    // that mission 2 does not complete on, and the comparison names it.
    for (size_t i = 0; i < missions.size(); ++i) {
        const Mission& m = missions[i];
        const std::string who = "mission " + std::to_string(i) + " \"" + m.missionText + "\"";
        EXPECT_FALSE(m.missionText.empty()) << who << " shows no text";
        // A mission shows on the event that completed the one before, or it never shows.
        if (i > 0) {
            EXPECT_EQ(m.missionShowEvent, missions[i - 1].missionCompleteEvent) << who << " never shows";
        }
        EXPECT_NE(m.missionCompleteEvent, GameEventState::Undefined) << who << " should complete on a player action";
        ASSERT_NE(m.tutorialPoint, nullptr) << who << " has no tutorial point";
        // tutorialPoint refers to an object, so any object could be entered in the data; the
        // component is what makes it a usable point.
        auto* point = m.tutorialPoint->GetComponent<TutorialPoint>();
        ASSERT_NE(point, nullptr) << who << ": " << PathOf(*m.tutorialPoint) << " carries no TutorialPoint";
        EXPECT_NE(point->GetComponentInParent<TutorialManager>(true), nullptr)
            << who << ": its tutorial point is not below the TutorialManager";
        EXPECT_FALSE(point->tutorialArrows.empty()) << who << " shows no arrow";
        for (GameObject* arrow : point->tutorialArrows) {
            ASSERT_NE(arrow, nullptr) << who << " has an empty arrow entry";
            // The hand pointer hides itself when it wakes, so it is on in the file.
            if (!arrow->GetComponent<HandClick>()) {
                EXPECT_FALSE(arrow->ActiveSelf()) << who << ": " << PathOf(*arrow) << " shows before the mission does";
            }
        }
    }
}

TEST_F(MainSceneData, BothSpecialItemsHaveRecordsSpawnPointsAndAWiredPanel) {
    auto* controller = scene().FindObjectOfType<SpecialItemController>(true);
    ASSERT_NE(controller, nullptr);
    EXPECT_NE(controller->playerTransform, nullptr) << "the controller cannot pick the spawn point nearest the player";
    // A set, so two items of the same kind look like one. The comparison after the loop asks for
    // exactly these two kinds, and a missing one or a new third one both fail.
    std::set<SpecialItemType> kinds;
    for (SpecialItem* item : scene().FindObjectsOfType<SpecialItem>(true)) {
        const std::string who = PathOf(item->GetGameObject());
        kinds.insert(item->specialItemType);
        EXPECT_TRUE(item->specialItemSO) << who << " has no record";
        EXPECT_FALSE(item->GetSpawnPointList().empty()) << who << " has no spawn point";
        for (Transform* point : item->GetSpawnPointList()) EXPECT_NE(point, nullptr) << who << ": empty spawn point";
        // The controller keeps its own list, so an item placed in the scene has to be entered
        // there too.
        EXPECT_NE(std::find(controller->specialItems.begin(), controller->specialItems.end(), item),
                  controller->specialItems.end())
            << who << " is never shown: the controller does not list it";
        EXPECT_TRUE(IsBelow(item->GetGameObject(), controller->GetGameObject()))
            << who << " is not below its controller";
        EXPECT_FALSE(item->GetGameObject().ActiveSelf()) << who << " should wait hidden for its spawn time";
    }
    EXPECT_EQ(kinds, (std::set<SpecialItemType>{SpecialItemType::Bicycle, SpecialItemType::MoneyBox}));

    auto* panel = scene().FindObjectOfType<SpecialItemManager>(true);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->specialItemPanel, nullptr);
    EXPECT_FALSE(panel->specialItemPanel->ActiveSelf()) << "the special-item panel shows at the start";
    EXPECT_NE(panel->wonImage, nullptr);
    EXPECT_NE(panel->wonItemNameText, nullptr);
    EXPECT_NE(panel->wonAttributeText, nullptr);
    EXPECT_NE(panel->rewardedScript, nullptr) << "nothing can claim the item";
    GameObject& manager = panel->GetGameObject();
    // Bindings store the method's name as text, so renaming the method means changing the scene
    // data and this string. Exactly one binding is wanted: with 0 no button makes the call, and
    // with 2 it is bound twice.
    EXPECT_EQ(BoundArguments(*panel->specialItemPanel, &manager, "OnClickSpecialItemButton").size(), 1u);
    EXPECT_EQ(BoundArguments(*panel->specialItemPanel, &manager, "ExitSpecialItemPanel").size(), 1u);
}

TEST_F(MainSceneData, ARoomOffersTwoFurnishingsOnAPanelWithTwoButtons) {
    auto* manager = scene().FindObjectOfType<UpgradeRoomManager>(true);
    ASSERT_NE(manager, nullptr);
    EXPECT_NE(manager->upgradeRoomImage1, nullptr);
    EXPECT_NE(manager->upgradeRoomImage2, nullptr);
    EXPECT_NE(manager->rewardedScript, nullptr) << "the advertised furnishing cannot be had";
    std::vector<std::string> options;
    for (Canvas* canvas : scene().FindObjectsOfType<Canvas>(true)) {
        // The walk from a canvas also reaches the canvases nested in it. Only results from
        // canvases without a parent are kept, otherwise a button on a nested canvas would be
        // counted once for each canvas above it.
        std::vector<std::string> here =
            BoundArguments(canvas->GetGameObject(), &manager->GetGameObject(), "ShowOptionRoom");
        if (!canvas->GetTransform().Parent()) options.insert(options.end(), here.begin(), here.end());
    }
    // The walk does not keep the order of the scene, so the arguments are sorted before the
    // comparison. Finding 0, 0 or 0, 1, 1 fails just as a missing button does.
    std::sort(options.begin(), options.end());
    EXPECT_EQ(options, (std::vector<std::string>{"0", "1"})) << "the panel needs one button per furnishing";

    // Gathers what all zones open, because any zone may be the one that switches an upgrade on.
    std::set<GameObject*> opened;
    for (OpenScript* zone : zones) opened.insert(zone->openList.begin(), zone->openList.end());
    const auto upgrades = scene().FindObjectsOfType<RoomOptionalUpgrade>(true);
    // Without this the loop would have nothing to check and the test would pass on a level with no
    // choice of furnishing.
    ASSERT_FALSE(upgrades.empty());
    for (RoomOptionalUpgrade* upgrade : upgrades) {
        const std::string who = PathOf(upgrade->GetGameObject());
        EXPECT_TRUE(opened.count(&upgrade->GetGameObject()))
            << who << " is on no zone's openList, so it is never offered";
        // Has to agree with the two button arguments, 0 and 1, checked above; a third furnishing
        // would need a third button.
        ASSERT_EQ(upgrade->Rooms().size(), 2u) << who;
        for (GameObject* room : upgrade->Rooms()) {
            ASSERT_NE(room, nullptr) << who << " has an empty furnishing";
            EXPECT_FALSE(room->ActiveSelf()) << who << ": " << PathOf(*room) << " must start off";
        }
    }
}

TEST_F(MainSceneData, CamerasCanvasesHandMusicAndGatesAreWired) {
    auto* cameras = scene().FindObjectOfType<CameraManager>(true);
    ASSERT_NE(cameras, nullptr);
    // A camera used in two places is stored once, so the size drops to 6.
    const std::set<Camera*> seven{cameras->mainCamera,         cameras->waitingCamera,  cameras->runningCamera,
                                  cameras->rightRoomCamera,    cameras->leftRoomCamera, cameras->focusRoomCamera,
                                  cameras->focusTutorialCamera};
    EXPECT_EQ(seven.size(), 7u) << "each state needs a camera of its own";
    // Needed beside the size check, because one empty reference is also an element: six cameras
    // and a null still make seven.
    EXPECT_FALSE(seven.count(nullptr));
    auto* canvases = scene().FindObjectOfType<CanvasManager>(true);
    ASSERT_NE(canvases, nullptr);
    for (GameObject* canvas : {canvases->mainCanvas, canvases->waitingCanvas, canvases->runningCanvas,
                               canvases->rightRoomCanvas, canvases->leftRoomCanvas})
        EXPECT_NE(canvas, nullptr);
    auto* hand = scene().FindObjectOfType<HandClick>(true);
    ASSERT_NE(hand, nullptr);
    // Fatal here although the loop above has checked it, since that check lets the test go on and
    // the next line dereferences the pointer.
    ASSERT_NE(canvases->runningCanvas, nullptr);
    EXPECT_TRUE(IsBelow(hand->GetGameObject(), *canvases->runningCanvas)) << "the hand belongs on the running canvas";
    EXPECT_NE(hand->GetComponent<Animator>(), nullptr) << "the hand cannot press without an animator";
    auto* music = scene().FindObjectOfType<SoundManager>(true);
    ASSERT_NE(music, nullptr);
    EXPECT_NE(music->audioSource, nullptr);
    // Switched-off gates are included, so a gate in a wing that is still closed is checked as
    // well.
    const auto gates = scene().FindObjectsOfType<GateController>(true);
    EXPECT_FALSE(gates.empty());
    for (GateController* g : gates)
        EXPECT_NE(g->GetComponent<Animator>(), nullptr) << PathOf(g->GetGameObject()) << " has no animator to open";
}

// As a player starts: the loading scene fetches the remote configuration the level reads.
TEST(MainSceneRun, ItsFirstMinuteAfterLoadingLogsNoWarningOrError) {
    // Stricter than the per-scene test, which lets warnings pass: this log collects them too, over
    // the loading scene, the change of scene and the minute after it.
    LevelLog log(true);
    auto host = StartHost("Loading");
    ASSERT_TRUE(host->Start()) << log.Errors();
    // Five simulated seconds are the time allowed for loading. The search for a MissionManager
    // then proves that the main scene has arrived; without it, a game stuck in the loading scene
    // could stay quiet for a minute and pass.
    HeadlessGame::RunSeconds(*host, 5.0);
    ASSERT_NE(host->GetWorld().GetScene().FindObjectOfType<MissionManager>(true), nullptr)
        << "the loading scene did not hand over to the main scene";
    HeadlessGame::RunSeconds(*host, 60.0);
    EXPECT_EQ(log.Errors(), "");
}

// ------------------------------------------------------------------------ the fixtures

// Plays a finger script on the host's input, as `clinic sim --script` does.
void PlayScript(GameHost& host, const std::string& script) {
    // gtest's fatal checks return from the current function, so a helper that uses them has to be
    // void. They end only this helper and not the calling test.
    auto* input = host.GetWorld().GetSystem<InputSystem>();
    ASSERT_NE(input, nullptr);
    // The input system takes over the source, and its steps are fed in as the host ticks, so the
    // script has to be added before the frames it should steer.
    input->AddSource(std::make_unique<ScriptedFingerSource>(ScriptedFingerSource::LoadSteps(AssetRoot() / script)));
}

TEST(Fixtures, PlayerWalkScriptWalksIntoTheWingAndBack) {
    LevelLog log;
    auto host = StartHost("fixtures/PlayerWalk");
    ASSERT_TRUE(host->Start()) << log.Errors();
    PlayScript(*host, "scripts/player_walk.json");
    auto* system = host->GetWorld().GetScene().FindObjectOfType<GameSystem>(true);
    GameObject* player = host->GetWorld().GetScene().FindWithTag("Player");
    ASSERT_NE(system, nullptr);
    ASSERT_NE(player, nullptr);
    // Taken before the first frame, as the distance walked is measured from here.
    const float startX = player->GetTransform().Position().x;
    std::set<GameState> seen;
    float furthestX = startX;
    // Steps 540 frames one by one instead of using RunSeconds, because the visit to the wing is
    // over by the end: the states and the furthest x have to be noted while they happen.
    for (int i = 0; i < 60 * 9; ++i) {
        host->Tick(kFrame);
        seen.insert(system->CurrentState());
        furthestX = std::max(furthestX, player->GetTransform().Position().x);
    }
    // Either wing will do for the state, but the distance below is measured towards positive x
    // only.
    EXPECT_TRUE(seen.count(GameState::RightRoom) || seen.count(GameState::LeftRoom))
        << "the player never entered a wing; furthest x " << furthestX;
    EXPECT_GT(furthestX, startX + 6.0f) << "the finger should walk the player well into the wing";
    // These last checks look at the final frame, so together with the ones above they show the
    // whole trip out and back. A player stuck in the wing passes the first two and fails here.
    EXPECT_EQ(system->CurrentState(), GameState::Running) << "walking back out of the wing returns to the hall";
    EXPECT_LT(player->GetTransform().Position().x, 6.0f) << "the player should be back in the hall";
    EXPECT_EQ(log.Errors(), "");
}

TEST(Fixtures, BuyZoneScriptBuysTheFirstZone) {
    LevelLog log;
    auto host = StartHost("fixtures/Economy");
    ASSERT_TRUE(host->Start()) << log.Errors();
    PlayScript(*host, "scripts/buy_zone.json");
    Scene& scene = host->GetWorld().GetScene();
    OpenScript* first = nullptr;
    // Picks the zone whose pad is on, the same mark of the start of the chain that the level's own
    // tests use.
    for (OpenScript* zone : scene.FindObjectsOfType<OpenScript>(true))
        if (zone->GetTransform().GetChild(0)->GetGameObject().ActiveSelf()) first = zone;
    ASSERT_NE(first, nullptr) << "no zone pad is on at the start";
    // The id, the contents and the price are copied before the run, so the checks afterwards
    // compare with the state before the purchase, whatever buying does to the zone's own fields.
    const int saveId = first->saveId;
    const std::vector<GameObject*> contents = first->openList;
    // Both readers use the host's own store, so they see what the game writes during the run and
    // need no second save.
    RDataMoney money(*host->Platform().saveStore);
    RDataOpen open(*host->Platform().saveStore);
    const int before = money.GetMoneyValue();
    const int price = first->priceValue;
    // Stops here when the wallet is too small, as the zone could then not be paid off and the
    // later failures would only hide the cause.
    ASSERT_GE(before, price) << "the fixture's first zone should be affordable from the starting wallet";

    HeadlessGame::RunSeconds(*host, 6.0);
    EXPECT_TRUE(open.GetOpenDone(saveId));
    // The open value is what remains to be paid, so done and 0 must go together.
    EXPECT_EQ(open.GetOpenValue(saveId), 0) << "the zone is not paid off";
    // Exactly the price is gone: a wallet of 50 and a price of 30 must leave 20. Money picked up
    // on the way or a payment taken twice would show here.
    EXPECT_EQ(money.GetMoneyValue(), before - price);
    // Reads the copied list, which the level's tests require to be off at the start, so being on
    // now is the effect of the purchase.
    for (GameObject* object : contents) EXPECT_TRUE(object->ActiveSelf()) << PathOf(*object) << " did not open";
    EXPECT_FALSE(first->GetGameObject().ActiveSelf()) << "a bought zone hides itself";
    EXPECT_EQ(log.Errors(), "");
}

} // namespace
