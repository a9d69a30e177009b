// Every shipped scene, template and record, loaded with the registry of the running game.
// These tests catch faults in the data files: a scene that stops loading, a level that
// logs errors while it runs, zones sharing a save id, a pool kind without a template, an
// injection route taken twice, and the two headless fixtures no longer doing their job.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/GameHost.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/data/DataLoader.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedFingerSource.h"
#include "engine/ui/Text.h"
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
#include "game/economy/PlayerTakeMoney.h"
#include "game/hospital/EmergencyManager.h"
#include "game/hospital/EmergencyRoom.h"
#include "game/hospital/PlayerTakeStack.h"
#include "game/hospital/ReceptionManager.h"
#include "game/hospital/SerumStackManager.h"
#include "game/hospital/StackFactory.h"
#include "game/player/JoystickSystem.h"
#include "game/player/NavMeshBaker.h"
#include "game/player/NavMeshMover.h"
#include "game/player/PlayerRoomTrigger.h"
#include "game/presentation/CameraManager.h"
#include "game/presentation/CanvasManager.h"
#include "game/presentation/TutorialManager.h"
#include "game/progression/MissionManager.h"
#include "game/progression/MissionNotification.h"
#include "game/progression/OpenScript.h"
#include "game/save/RDataMoney.h"
#include "game/save/RDataOpen.h"

namespace fs = std::filesystem;

namespace {

constexpr float Frame = 1.0f / 60.0f;

// Every line of the log with its level; the previous sink comes back afterwards.
class LevelLog {
public:
    LevelLog() {
        _previous = Debug::SetSink([this](LogLevel level, std::string_view line) {
            if (level == LogLevel::Error) _errors.emplace_back(line);
        });
    }
    ~LevelLog() { Debug::SetSink(std::move(_previous)); }
    LevelLog(const LevelLog&) = delete;
    LevelLog& operator=(const LevelLog&) = delete;

    // Each distinct line once, with how often it came, in order of first appearance.
    [[nodiscard]] std::string Errors() const {
        std::vector<std::string> order;
        std::map<std::string, int> counts;
        for (const auto& line : _errors)
            if (counts[line]++ == 0) order.push_back(line);
        std::string all;
        for (const auto& line : order)
            all += "  " + line + (counts[line] > 1 ? "  (x" + std::to_string(counts[line]) + ")" : "") + "\n";
        return all;
    }
    void Clear() { _errors.clear(); }

private:
    std::vector<std::string> _errors;
    LogSink _previous;
};

fs::path AssetRoot() { return GameHost::DefaultAssetRoot(); }

// Files below assets/<folder> with their path relative to assets/, sorted.
std::vector<std::string> AssetFiles(const std::string& folder) {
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
    std::string name = file.substr(std::string("scenes/").size());
    return name.substr(0, name.size() - std::string(".json").size());
}

std::unique_ptr<GameHost> StartHost(const std::string& scene) {
    HostOptions options;
    options.inMemorySave = true;
    options.firstScene = scene;
    return std::make_unique<GameHost>(options);
}

void RunFor(GameHost& host, double seconds) {
    const int frames = static_cast<int>(seconds * 60.0 + 0.5);
    for (int i = 0; i < frames; ++i) host.Tick(Frame);
}

std::string PathOf(const GameObject& object) {
    std::string path = object.Name();
    for (const Transform* t = object.GetTransform().Parent(); t; t = t->Parent())
        path = t->GetGameObject().Name() + "/" + path;
    return path;
}

// Objects carrying an Injector on the chain from the object up to the root.
int InjectorsAbove(const GameObject& object) {
    int count = 0;
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent())
        if (t->GetGameObject().GetComponent<Injector>()) ++count;
    return count;
}

template <class T> bool Is(Component* c) { return dynamic_cast<T*>(c) != nullptr; }

// Components the composition root injects itself and whose injection subscribes or bakes:
// below an Injector they would be injected twice.
bool RegisteredAndSubscribing(Component* c) {
    return Is<GameSystem>(c) || Is<GameEventSystem>(c) || Is<GameInjector>(c) || Is<JoystickSystem>(c) ||
           Is<NavMeshBaker>(c) || Is<ReceptionManager>(c);
}

// Components nobody but an Injector above them injects.
bool NeedsInjector(Component* c) {
    return Is<GameEventController>(c) || Is<NavMeshMover>(c) || Is<PlayerRoomTrigger>(c) || Is<PlayerTakeMoney>(c) ||
           Is<OpenScript>(c) || Is<MissionManager>(c) || Is<BasicPool>(c) || Is<EmergencyRoom>(c) ||
           Is<EmergencyManager>(c) || Is<PlayerTakeStack>(c) || Is<SerumStackManager>(c) || Is<StackFactory>(c) ||
           Is<Waiter>(c) || Is<CameraManager>(c) || Is<CanvasManager>(c) || Is<TutorialManager>(c) ||
           Is<AdsCounter>(c);
}

// ------------------------------------------------------------------------ every scene

class EveryScene : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryScene, LoadsAndRunsAMinuteWithoutErrors) {
    const std::string name = SceneName(GetParam());
    LevelLog log;
    auto host = StartHost(name);
    ASSERT_TRUE(host->Start()) << name << " does not load:\n" << log.Errors();
    EXPECT_EQ(log.Errors(), "") << name << " logs errors while loading";
    log.Clear();
    RunFor(*host, 60.0);
    EXPECT_EQ(log.Errors(), "") << name << " logs errors in its first minute";
}

TEST_P(EveryScene, EverySubscribingComponentHasOneInjectionRoute) {
    const std::string name = SceneName(GetParam());
    auto host = StartHost(name);
    ASSERT_TRUE(host->Start());
    const Scene& scene = host->GetWorld().GetScene();
    if (!scene.FindObjectOfType<GameInjector>(true)) GTEST_SKIP() << name << " has no composition root";
    for (Component* c : scene.FindObjectsOfType<Component>(true)) {
        const GameObject& object = c->GetGameObject();
        const int injectors = InjectorsAbove(object);
        if (RegisteredAndSubscribing(c)) {
            EXPECT_EQ(injectors, 0) << name << ": " << PathOf(object)
                                    << " is injected by the container and lies below an Injector too";
        }
        if (NeedsInjector(c)) {
            EXPECT_EQ(injectors, 1) << name << ": " << PathOf(object) << " has " << injectors
                                    << " Injector markers on its way to the root; it needs exactly one";
        }
    }
}

std::vector<std::string> SceneFiles() { return AssetFiles("scenes"); }

INSTANTIATE_TEST_SUITE_P(Assets, EveryScene, ::testing::ValuesIn(SceneFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string n = SceneName(info.param);
                             std::replace(n.begin(), n.end(), '/', '_');
                             return n;
                         });

// ------------------------------------------------------------------------ templates and records

TEST(AssetFiles, EveryTemplateInstantiatesAndEveryRecordLoads) {
    LevelLog log;
    auto host = StartHost("MainScene");
    ASSERT_TRUE(host->Start()) << log.Errors();
    Scene& scene = host->GetWorld().GetScene();
    for (const std::string& file : AssetFiles("templates")) {
        std::shared_ptr<Template> tpl = host->Loader().LoadTemplate(file);
        ASSERT_TRUE(tpl) << file << " does not load:\n" << log.Errors();
        EXPECT_TRUE(tpl->Instantiate(scene)) << file << " does not instantiate:\n" << log.Errors();
    }
    for (const std::string& file : AssetFiles("records"))
        EXPECT_TRUE(host->Loader().LoadRecord(file)) << file << " does not load:\n" << log.Errors();
    host->Tick(Frame);
    EXPECT_EQ(log.Errors(), "");
}

// ------------------------------------------------------------------------ the level's data

class MainSceneData : public ::testing::Test {
protected:
    void SetUp() override {
        host = StartHost("MainScene");
        ASSERT_TRUE(host->Start());
        zones = scene().FindObjectsOfType<OpenScript>(true);
        ASSERT_FALSE(zones.empty()) << "MainScene has no purchasable zones";
    }
    Scene& scene() { return host->GetWorld().GetScene(); }

    // The zone whose openList switches on this zone's pad; null for a pad that starts on.
    OpenScript* Opener(OpenScript& zone) {
        GameObject* pad = &zone.GetTransform().GetChild(0)->GetGameObject();
        for (OpenScript* other : zones)
            if (std::find(other->openList.begin(), other->openList.end(), pad) != other->openList.end()) return other;
        return nullptr;
    }

    std::unique_ptr<GameHost> host;
    std::vector<OpenScript*> zones;
};

TEST_F(MainSceneData, ZonesHaveUniqueSaveIdsPadsAndContentsThatStartOff) {
    std::map<int, std::string> seen;
    for (OpenScript* zone : zones) {
        const std::string who = PathOf(zone->GetGameObject());
        auto [it, fresh] = seen.emplace(zone->saveId, who);
        EXPECT_TRUE(fresh) << who << " and " << it->second << " share saveId " << zone->saveId;
        EXPECT_GT(zone->priceValue, 0) << who << " costs nothing";
        EXPECT_GT(zone->animationDuration, 0.0f) << who << " needs a positive count-down";
        EXPECT_NE(zone->priceText, nullptr) << who << " has no price label";
        EXPECT_TRUE(zone->GetGameObject().ActiveSelf()) << who << " must be on, or the controller does not count it";
        ASSERT_GT(zone->GetTransform().ChildCount(), 0) << who << " has no pad";
        for (GameObject* object : zone->openList) {
            ASSERT_NE(object, nullptr) << who << " has an empty openList entry";
            EXPECT_FALSE(object->ActiveSelf()) << who << " opens " << PathOf(*object) << ", which is already on";
        }
    }
    EXPECT_GE(zones.size(), 12u);
    EXPECT_LE(zones.size(), 20u);
}

TEST_F(MainSceneData, ZonesGrowDearerAlongTheChainAndTheFirstIsAffordable) {
    const int startingMoney = RDataMoney(*host->Platform().saveStore).GetMoneyValue();
    int padsOnAtStart = 0;
    for (OpenScript* zone : zones) {
        const std::string who = PathOf(zone->GetGameObject());
        OpenScript* opener = Opener(*zone);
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
    EXPECT_EQ(padsOnAtStart, 1) << "the level should start with exactly one zone to buy";
}

TEST_F(MainSceneData, EveryPoolKindHasAnEntryWhoseTemplateLoads) {
    auto* factory = scene().FindObjectOfType<PoolFactory>(true);
    ASSERT_NE(factory, nullptr);
    constexpr size_t kinds = std::size(EnumNames<PoolsEnum>::names);
    std::set<int> seen;
    for (const Items& item : factory->items) {
        EXPECT_TRUE(item.SpawnObject) << "pool entry " << EnumNames<PoolsEnum>::names[static_cast<int>(item.Name)]
                                      << " has no template";
        EXPECT_TRUE(seen.insert(static_cast<int>(item.Name)).second)
            << "pool kind " << EnumNames<PoolsEnum>::names[static_cast<int>(item.Name)] << " is listed twice";
    }
    for (size_t k = 0; k < kinds; ++k)
        EXPECT_TRUE(seen.count(static_cast<int>(k))) << "pool kind " << EnumNames<PoolsEnum>::names[k]
                                                     << " has no entry: its spawner would get \"Prefab null\"";
}

// ------------------------------------------------------------------------ the fixtures

// Plays a finger script on the host's input, as `clinic sim --script` does.
void PlayScript(GameHost& host, const std::string& script) {
    auto* input = host.GetWorld().GetSystem<InputSystem>();
    ASSERT_NE(input, nullptr);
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
    const float startX = player->GetTransform().Position().x;
    std::set<GameState> seen;
    float furthestX = startX;
    for (int i = 0; i < 60 * 9; ++i) {
        host->Tick(Frame);
        seen.insert(system->CurrentState());
        furthestX = std::max(furthestX, player->GetTransform().Position().x);
    }
    EXPECT_TRUE(seen.count(GameState::RightRoom) || seen.count(GameState::LeftRoom))
        << "the player never entered a wing; furthest x " << furthestX;
    EXPECT_GT(furthestX, startX + 6.0f) << "the finger should walk the player well into the wing";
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
    for (OpenScript* zone : scene.FindObjectsOfType<OpenScript>(true))
        if (zone->GetTransform().GetChild(0)->GetGameObject().ActiveSelf()) first = zone;
    ASSERT_NE(first, nullptr) << "no zone pad is on at the start";
    const int saveId = first->saveId;
    const std::vector<GameObject*> contents = first->openList;
    RDataMoney money(*host->Platform().saveStore);
    RDataOpen open(*host->Platform().saveStore);
    const int before = money.GetMoneyValue();
    const int price = first->priceValue;
    ASSERT_GE(before, price) << "the fixture's first zone should be affordable from the starting wallet";

    RunFor(*host, 6.0);
    EXPECT_TRUE(open.GetOpenDone(saveId));
    EXPECT_EQ(open.GetOpenValue(saveId), 0) << "the zone is not paid off";
    EXPECT_EQ(money.GetMoneyValue(), before - price);
    for (GameObject* object : contents) EXPECT_TRUE(object->ActiveSelf()) << PathOf(*object) << " did not open";
    EXPECT_FALSE(first->GetGameObject().ActiveSelf()) << "a bought zone hides itself";
    EXPECT_EQ(log.Errors(), "");
}

} // namespace
