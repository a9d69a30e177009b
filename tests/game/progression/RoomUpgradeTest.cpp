/*
 * Checks the choice a player gets when a bought zone opens furnished rooms: option 0 is free,
 * option 1 costs a rewarded ad. A launch is built on a save store, the zone is bought by walking
 * into it, and the rooms it activates are offered through the one manager that owns the panel. An
 * accepted answer shows the option, records it, closes the panel and hands the camera back to the
 * player. A restart is played by destroying one launch and building another on the same store, so
 * the store has to outlive both.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/DataLoader.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiComponents.h"
#include "game/boot/RewardedScript.h"
#include "game/core/GameStateBroker.h"
#include "game/player/JoystickSystem.h"
#include "game/progression/ICamFollowObject.h"
#include "game/progression/OpenScript.h"
#include "game/progression/OpenScriptController.h"
#include "game/progression/ProgressionComponents.h"
#include "game/progression/RoomOptionalUpgrade.h"
#include "game/progression/UpgradeRoomManager.h"
#include "platform/ads/AdSettings.h"
#include "tests/game/boot/AdsFixture.h"
#include "tests/game/economy/EconomyFixture.h"

namespace {
// The camera rig as far as the panel drives it: remembers where it was sent.
class RecordingRig : public Component, public ICamFollowObject {
public:
    // The completion callback is dropped without being called, so work that hangs on the end of a
    // camera move does not run here; only the order of the targets can be checked.
    void SetTargetTransform(Transform* target, std::function<void()>) override { targets.push_back(target); }
    void SetPlayerTransform() override { targets.push_back(nullptr); }
    std::vector<Transform*> targets; // null: back to the player
};

// Two rooms with two furnishings each, as a scene file describes them, so their
// upgrade ids are the stable ids a restart finds again.
const nlohmann::json kRoomsScene = nlohmann::json::parse(R"({"objects": [
  {"id": "roomA", "active": false, "components": [
     {"type": "RoomOptionalUpgrade", "_rooms": ["plainA", "niceA"], "_roomTextures": ["plainA.png", "niceA.png"]}],
   "children": [{"id": "plainA", "active": false}, {"id": "niceA", "active": false}]},
  {"id": "roomB", "active": false, "components": [
     {"type": "RoomOptionalUpgrade", "_rooms": ["plainB", "niceB"], "_roomTextures": ["plainB.png", "niceB.png"]}],
   "children": [{"id": "plainB", "active": false}, {"id": "niceB", "active": false}]},
  {"id": "upgradeRoomManager", "components": [
     {"type": "UpgradeRoomManager", "upgradeRoomImage1": "image1", "upgradeRoomImage2": "image2",
      "_upgradeRoomPanel": "panel"}],
   "children": [{"id": "panel", "active": false},
                {"id": "image1", "components": [{"type": "Image"}]},
                {"id": "image2", "components": [{"type": "Image"}]}]}
]})");

// One launch of the game on a save store that outlives it: the rooms from the file, one
// zone opening both, the panel with its rewarded ad on a fake network.
// The save's records and the component types: a base of their own, so they outlive the world.
struct LaunchRecords {
    explicit LaunchRecords(ISaveStore& saves) : money(saves), star(saves), open(saves) {}
    RDataMoney money;
    RDataStar star;
    RDataOpen open;
    ComponentRegistry registry;
    // Initialised from registry, so it has to stay declared after it: members are built in
    // declaration order.
    DataLoader loader{registry, CLINIC_TEST_ASSETS};
};

// Bases are built left to right and torn down right to left, so the world goes while the ad fakes,
// the records and the registry still exist. The raw pointers below refer to objects in the scene
// and end with the launch.
struct Launch : AdServices, LaunchRecords, HeadlessWorld {
    explicit Launch(ISaveStore& saves) : LaunchRecords(saves), HeadlessWorld(saves) {
        RegisterProgressionComponents(registry);
        RegisterUiComponents(registry);
        world.AddSystem(std::make_unique<TweenManager>());
        world.SetService<IAdMediation>(&ads);
        world.SetService<IAnalyticsLogger>(&analytics);
        world.SetService<IAttributionTracker>(&attribution);
        Scene& scene = world.GetScene();
        EXPECT_TRUE(loader.LoadSceneFromJson(scene, kRoomsScene, "scenes/fixtures/Rooms.json"));
        // The rooms start inactive, so the search has to include inactive objects, which is what
        // the true argument asks for. Room A is the first match and room B the last, which ties
        // both names to their order in the JSON.
        roomA = scene.FindObjectOfType<RoomOptionalUpgrade>(true);
        roomB = scene.FindObjectsOfType<RoomOptionalUpgrade>(true).back();

        GameObject* services = scene.CreateGameObject("Services");
        joystick = services->AddComponent<JoystickSystem>();
        joystick->SetEnabled(false); // only normalizedInput is read
        wallet = services->AddComponent<CollectionUpdater>();
        wallet->starDataSO = std::make_shared<StarDataSO>();
        wallet->starDataSO->starList = {{30}};
        wallet->Construct(nullptr, &money, &star);
        rig = services->AddComponent<RecordingRig>();
        rewarded = scene.CreateGameObject("Rewarded")->AddComponent<RewardedScript>();

        manager = scene.FindObjectOfType<UpgradeRoomManager>(true);
        manager->rewardedScript = rewarded;
        panel = &manager->GetTransform().GetChild(0)->GetGameObject(); // "panel", the first child
        manager->Construct(&open, &stateBroker, rig);
        stateBroker.SetGameRunning();

        GameObject* zones = scene.CreateGameObject("Zones");
        // The parent stays inactive while the zone is put together, so that the zone does not wake
        // up before its price, id and room list are set.
        zones->SetActive(false);
        GameObject* zoneObject = scene.CreateGameObject("RoomZone", &zones->GetTransform());
        scene.CreateGameObject("Pad", &zoneObject->GetTransform());
        zone = zoneObject->AddComponent<OpenScript>();
        // Buy() adds no money first, so this price has to stay within the balance that an empty
        // store starts with.
        zone->priceValue = 50;
        zone->saveId = 1;
        zone->animationDuration = 0.1f;
        // Order matters: room A is offered first and room B second, and the manager keeps one
        // pending room, so the panel ends up asking about room B.
        zone->openList = {&roomA->GetGameObject(), &roomB->GetGameObject()};
        zones->SetActive(true);
        zones->AddComponent<OpenScriptController>();
        zone->Construct(joystick, &money, wallet, &open, nullptr, nullptr, &eventBroker);
        // On a store that holds the purchase, the rooms are open when the constructor returns, so
        // a restart can be checked without running more frames.
        RunSeconds(0.1); // the zone restores itself
    }
    // Calls the trigger handler directly instead of moving the player into the zone. Half a second
    // leaves time for the payment and the 0.1 s opening animation. No exit is sent afterwards.
    void Buy() {
        zone->OnTriggerEnter(*playerCollider());
        RunSeconds(0.5);
    }
    SphereCollider* playerCollider() {
        if (!_player) {
            GameObject* p = world.GetScene().CreateGameObject("Player");
            p->SetTag(Tags::PLAYER);
            _player = p->AddComponent<SphereCollider>();
        }
        return _player;
    }
    // The ad plays to its reward and the viewer closes it: the reward is handed back then.
    void Reward() {
        ads.Fire(std::string(AdSettings::RewardedAdUnitId), [](AdCallbacks& c) {
            if (c.onRewardReceived) c.onRewardReceived(AdInfo{}, AdReward{});
        });
        ads.Fire(std::string(AdSettings::RewardedAdUnitId), [](AdCallbacks& c) {
            if (c.onHidden) c.onHidden(AdInfo{});
        });
    }
    // Reads the option's own active flag, whatever the state of the room above it. The option must
    // be a valid index into Rooms(), since it is not checked.
    [[nodiscard]] bool Shown(const RoomOptionalUpgrade& room, int option) const {
        return room.Rooms()[static_cast<size_t>(option)]->ActiveSelf();
    }

    RoomOptionalUpgrade* roomA = nullptr;
    RoomOptionalUpgrade* roomB = nullptr;
    JoystickSystem* joystick = nullptr;
    CollectionUpdater* wallet = nullptr;
    RecordingRig* rig = nullptr;
    RewardedScript* rewarded = nullptr;
    UpgradeRoomManager* manager = nullptr;
    GameObject* panel = nullptr;
    OpenScript* zone = nullptr;

private:
    SphereCollider* _player = nullptr;
};

class RoomUpgradeTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so every test starts with an empty store,
    // while launches inside one test share it and see each other's saves.
    MemorySaveStore store;
};
} // namespace

TEST_F(RoomUpgradeTest, TheFirstOpeningOffersThePanelWithTheOfferAlreadySaved) {
    Launch run(store);
    run.ads.rewardedReady = false;
    EXPECT_FALSE(run.panel->ActiveSelf()); // the zone is not bought yet
    run.Buy();
    ASSERT_TRUE(run.roomB->GetGameObject().ActiveSelf());
    EXPECT_TRUE(run.panel->ActiveSelf());
    EXPECT_EQ(run.stateBroker.GetGameState(), GameState::FocusRoom);
    EXPECT_TRUE(run.Shown(*run.roomB, 0)); // the saved (default) option is shown at once
    EXPECT_EQ(run.manager->upgradeRoomImage1->sprite, "plainB.png");
    EXPECT_EQ(run.manager->upgradeRoomImage2->sprite, "niceB.png");
    // Both rooms were offered in a row; the camera went to the first option of each.
    ASSERT_EQ(run.rig->targets.size(), 2u);
    EXPECT_EQ(run.rig->targets.back(), &run.roomB->Rooms()[0]->GetTransform());
    for (RoomOptionalUpgrade* room : {run.roomA, run.roomB})
        EXPECT_FALSE(run.open.GetOptionRoomUpgradeDone(room->GetInstanceID())); // before any button
}

TEST_F(RoomUpgradeTest, TheAdvertisedOptionWithoutAnAdKeepsThePanelAndTheFreeOneClosesIt) {
    Launch run(store);
    run.Buy();
    run.manager->ShowOptionRoom(1);
    EXPECT_EQ(run.ads.Count("show rewarded"), 0);
    EXPECT_TRUE(run.panel->ActiveSelf());
    EXPECT_EQ(run.stateBroker.GetGameState(), GameState::FocusRoom);
    EXPECT_EQ(run.rewarded->StoredSpecialItemType(), SpecialItemType::Room);

    run.manager->ShowOptionRoom(0);
    EXPECT_FALSE(run.panel->ActiveSelf());
    EXPECT_EQ(run.stateBroker.GetGameState(), GameState::Running);
    EXPECT_EQ(run.rig->targets.back(), nullptr); // back on the player
    EXPECT_TRUE(run.Shown(*run.roomB, 0));
    EXPECT_FALSE(run.Shown(*run.roomB, 1));
    EXPECT_EQ(run.open.GetOptionOpenValue(run.roomB->GetInstanceID()), 0);
    // A value of 0 alone would not prove that the answer was saved, so the key itself is looked
    // up.
    EXPECT_TRUE(store.HasKey(RDataOpen::Key(RDataOpen::RData::OptionOpen, run.roomB->GetInstanceID())));
}

TEST_F(RoomUpgradeTest, AWatchedAdInstallsOptionOneAndARestartShowsItWithoutAPanel) {
    int upgradeId = 0;
    {
        Launch run(store);
        run.ads.rewardedReady = true;
        run.Buy();
        run.manager->ShowOptionRoom(1);
        EXPECT_EQ(run.ads.Count("show rewarded"), 1);
        run.Reward();
        EXPECT_FALSE(run.Shown(*run.roomB, 0));
        EXPECT_TRUE(run.Shown(*run.roomB, 1));
        EXPECT_FALSE(run.panel->ActiveSelf());
        EXPECT_EQ(run.stateBroker.GetGameState(), GameState::Running);
        // Copied out because roomB goes away with this launch at the end of the block.
        upgradeId = run.roomB->GetInstanceID();
        EXPECT_EQ(run.open.GetOptionOpenValue(upgradeId), 1);
    }
    Launch restart(store);
    EXPECT_EQ(restart.roomB->GetInstanceID(), upgradeId);     // the id comes from the scene file
    EXPECT_TRUE(restart.roomB->GetGameObject().ActiveSelf()); // the zone restored itself open
    EXPECT_TRUE(restart.Shown(*restart.roomB, 1));
    EXPECT_FALSE(restart.Shown(*restart.roomB, 0));
    EXPECT_TRUE(restart.Shown(*restart.roomA, 0)); // offered, never answered: the free option
    EXPECT_FALSE(restart.panel->ActiveSelf());
    EXPECT_EQ(restart.stateBroker.GetGameState(), GameState::Running);
    EXPECT_TRUE(restart.rig->targets.empty());
}

TEST_F(RoomUpgradeTest, TwoOffersInARowApplyTheAnswerToTheLastRoom) {
    Launch run(store);
    run.ads.rewardedReady = true;
    run.Buy(); // offers room A, then room B
    EXPECT_EQ(run.manager->UpgradeInstanceId(), run.roomB->GetInstanceID());
    run.manager->ShowOptionRoom(1);
    run.Reward();
    EXPECT_TRUE(run.Shown(*run.roomB, 1));
    EXPECT_TRUE(run.Shown(*run.roomA, 0));
    EXPECT_FALSE(run.Shown(*run.roomA, 1));
    EXPECT_EQ(run.open.GetOptionOpenValue(run.roomB->GetInstanceID()), 1);
    // An offer replaced by the next one leaves no record, which is why a restart shows such a room
    // with option 0.
    EXPECT_FALSE(store.HasKey(RDataOpen::Key(RDataOpen::RData::OptionOpen, run.roomA->GetInstanceID())));
}

TEST_F(RoomUpgradeTest, ASavedOptionThatDoesNotExistShowsTheFreeOneAndKeepsTheRecord) {
    {
        Launch first(store);
        first.Buy();
        // Each room has options 0 and 1 only, so 7 matches nothing in the scene. Buy() has to come
        // first: it saves the zone as open, and without that the restart would not open room A and
        // look up its option.
        first.open.SetOptionOpenValue(7, first.roomA->GetInstanceID());
    }
    // Has to exist before the restart, since the message is logged while the launch is being
    // built.
    LogCapture log;
    Launch restart(store);
    EXPECT_TRUE(restart.Shown(*restart.roomA, 0));
    EXPECT_TRUE(log.Contains("saved option 7 does not exist"));
    EXPECT_EQ(restart.open.GetOptionOpenValue(restart.roomA->GetInstanceID()), 7);
}

TEST_F(RoomUpgradeTest, PanelButtonsReachTheManagerByNameAndABadIndexIsNamed) {
    Launch run(store);
    run.Buy();
    LogCapture log;
    // The return value tells whether the method name was known, not whether the call worked: "one"
    // is no index, yet the result is true and the panel stays open, while "Explode" gives false.
    EXPECT_TRUE(run.manager->OnSignal("ShowOptionRoom", "one"));
    EXPECT_TRUE(log.Contains("needs an option index"));
    EXPECT_TRUE(run.panel->ActiveSelf());
    EXPECT_TRUE(run.manager->OnSignal("ShowOptionRoom", "0"));
    EXPECT_FALSE(run.panel->ActiveSelf());
    EXPECT_FALSE(run.manager->OnSignal("Explode", ""));
}
