/*
 * Follows a bonus item through its whole cycle: it waits hidden, appears at a spawn point near the
 * player, and opens the reward panel when the player stops on it. Claiming shows a rewarded ad,
 * and the reward is granted only after the ad has paid out and been closed; the item then hides
 * and its wait begins again. The fixture wires the real controller, items, manager and economy to
 * a fake ad network and a joystick set by hand. Tests move time on frame by frame and call the
 * trigger handlers directly, so an entry or exit happens only where a test sends it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/boot/RewardedScript.h"
#include "game/core/GameStateBroker.h"
#include "game/economy/GameEconomyManager.h"
#include "game/player/JoystickSystem.h"
#include "game/player/NavMeshMover.h"
#include "game/player/PlayerBikeController.h"
#include "game/progression/SpecialItem.h"
#include "game/progression/SpecialItemController.h"
#include "game/progression/SpecialItemManager.h"
#include "platform/ads/AdSettings.h"
#include "tests/game/boot/AdsFixture.h"
#include "tests/game/economy/EconomyFixture.h"

namespace {
// Lets a test choose the opening progress that the economy reads when it picks a money box tier,
// without any zones in the scene. With the four revenues set up below, 0 gives the first tier and
// 50 the third.
class SettableProgress : public Component, public IOpeningProgress {
public:
    [[nodiscard]] float OpenProgress() const override { return percent; }
    float percent = 0.0f;
};

// The show loop, the panel and the claim with a fake ad network: a controller with a
// money box and a bicycle below it, three spawn points, a player that can ride, and the
// reward panel with its rewarded ad. The ad services are a base listed before the world's, so
// they outlive it.
class SpecialItemTest : protected AdServices, public EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        MakeWallet();
        ads.world = &world;
        world.SetService<IAdMediation>(&ads);
        world.SetService<IAnalyticsLogger>(&analytics);
        world.SetService<IAttributionTracker>(&attribution);

        GameObject* services = world.GetScene().CreateGameObject("Services");
        joystick = services->AddComponent<JoystickSystem>();
        joystick->SetEnabled(false); // driven by hand: only normalizedInput is read
        progress = services->AddComponent<SettableProgress>();
        economy = services->AddComponent<GameEconomyManager>();
        economy->gameEconomySO = std::make_shared<GameEconomySO>();
        economy->gameEconomySO->moneyboxRevenueList = {100, 200, 300, 400};
        economy->Construct(progress);

        player = world.GetScene().CreateGameObject("Player");
        player->SetTag(Tags::PLAYER);
        playerCollider = player->AddComponent<SphereCollider>();
        player->AddComponent<Animator>();
        player->AddComponent<NavMeshMover>();
        bike = player->AddComponent<PlayerBikeController>();
        bike->playerDataSO = std::make_shared<PlayerDataSO>();
        bike->bicycleDisappearTime = 10.0f;

        patient = world.GetScene().CreateGameObject("Patient");
        patient->SetTag(Tags::CUSTOMER);
        patientCollider = patient->AddComponent<SphereCollider>();

        rewarded = world.GetScene().CreateGameObject("Rewarded")->AddComponent<RewardedScript>();
        GameObject* managerObject = world.GetScene().CreateGameObject("SpecialItemManager");
        manager = managerObject->AddComponent<SpecialItemManager>();
        manager->specialItemPanel = world.GetScene().CreateGameObject("Panel", &managerObject->GetTransform());
        manager->specialItemPanel->SetActive(false);
        manager->wonImage = manager->specialItemPanel->AddComponent<Image>();
        manager->wonItemNameText =
            world.GetScene().CreateGameObject("Name", &manager->specialItemPanel->GetTransform())->AddComponent<Text>();
        manager->wonAttributeText =
            world.GetScene().CreateGameObject("Earn", &manager->specialItemPanel->GetTransform())->AddComponent<Text>();
        manager->rewardedScript = rewarded;
        manager->Construct(&stateBroker);
        stateBroker.SetGameRunning();

        controllerObject = world.GetScene().CreateGameObject("SpecialItems");
        controller = controllerObject->AddComponent<SpecialItemController>();
        controller->playerTransform = &player->GetTransform();
        controller->Construct(manager);
        // The points lie on the x axis in rising order, so indexes 0, 1 and 2 stand for x = 10, 20
        // and 30 in the tests.
        for (float x : {10.0f, 20.0f, 30.0f}) {
            GameObject* point = world.GetScene().CreateGameObject("Point");
            point->GetTransform().SetPosition(Vector3(x, 0.0f, 0.0f));
            points.push_back(&point->GetTransform());
        }
        // The two waits differ so that a test can catch the money box already shown while the
        // bicycle is still hidden.
        moneyBox = &AddItem(SpecialItemType::MoneyBox, "Money Box", 5.0f);
        bicycle = &AddItem(SpecialItemType::Bicycle, "Bicycle", 8.0f);
    }

    // Builds an item in its waiting state, as a hidden child of the controller, and adds it to the
    // controller's list. SetUp() does this before the first frame, when the show loops start.
    SpecialItem& AddItem(SpecialItemType type, const std::string& name, float spawnTime) {
        GameObject* o = world.GetScene().CreateGameObject(name, &controllerObject->GetTransform());
        o->SetActive(false); // waiting
        o->AddComponent<SphereCollider>()->isTrigger = true;
        auto* item = o->AddComponent<SpecialItem>();
        item->specialItemType = type;
        item->specialItemSO = std::make_shared<SpecialItemSO>();
        item->specialItemSO->itemNameText = name;
        item->specialItemSO->itemTexture = name + " picture";
        // Both items get this text, but only the bicycle's panel shows it: for a money box the
        // panel gives the current amount instead, such as "+100 Money".
        item->specialItemSO->itemEarnText = "Ride faster";
        item->specialItemSO->spawnTime = spawnTime;
        item->spawnPointList = points;
        item->Construct(wallet, joystick, economy);
        controller->specialItems.push_back(item);
        return *item;
    }
    // Frames until the item is first shown, from now; -1 if not within `limit` frames.
    int FramesUntilShown(const SpecialItem& item, int limit = 2000) {
        // The check comes after the tick, so a result of 1 means the item appeared in the very
        // next frame. An item that is already shown also gives 1, so call this only on a hidden
        // one.
        for (int frame = 1; frame <= limit; ++frame) {
            world.Tick(kFrame);
            if (item.GetGameObject().ActiveSelf()) return frame;
        }
        return -1;
    }
    // Skips the wait and the choice of a spawn point; the item appears where it stands. The extra
    // frame lets it start up before a trigger is sent.
    void ShowNow(SpecialItem& item) {
        item.GetGameObject().SetActive(true);
        RunSeconds(kFrame);
    }
    // Enters with the stick at rest, then runs one frame, because the offer is made in a frame
    // update and not by the entry itself. No exit is sent, so a second offer needs OnTriggerExit()
    // first.
    void StopOn(SpecialItem& item) {
        joystick->normalizedInput = 0.0f;
        item.OnTriggerEnter(*playerCollider);
        RunSeconds(kFrame);
    }
    [[nodiscard]] bool PanelOpen() const { return manager->specialItemPanel->ActiveSelf(); }
    // The ad plays to its reward and the viewer closes it: the reward is handed back then.
    void Reward() {
        ads.Fire(std::string(AdSettings::RewardedAdUnitId), [](AdCallbacks& c) {
            if (c.onRewardReceived) c.onRewardReceived(AdInfo{}, AdReward{});
        });
        ads.Fire(std::string(AdSettings::RewardedAdUnitId), [](AdCallbacks& c) {
            if (c.onHidden) c.onHidden(AdInfo{});
        });
    }

    JoystickSystem* joystick = nullptr;
    SettableProgress* progress = nullptr;
    GameEconomyManager* economy = nullptr;
    GameObject* player = nullptr;
    SphereCollider* playerCollider = nullptr;
    PlayerBikeController* bike = nullptr;
    GameObject* patient = nullptr;
    SphereCollider* patientCollider = nullptr;
    RewardedScript* rewarded = nullptr;
    SpecialItemManager* manager = nullptr;
    GameObject* controllerObject = nullptr;
    SpecialItemController* controller = nullptr;
    std::vector<Transform*> points;
    SpecialItem* moneyBox = nullptr;
    SpecialItem* bicycle = nullptr;
};
} // namespace

TEST_F(SpecialItemTest, TheWaitIsTheRemoteValueOfTheKindOrTheRecordsTime) {
    struct Case {
        const char* what;
        bool remoteExists;
        std::map<std::string, std::int64_t> longs;
        float moneyBoxWait;
        float bicycleWait;
    };
    // A remote wait counts only if it is above 0 and at most a day: 86400 is taken, while 0, -3
    // and 1000000000000 fall back to the record's time. Each key is judged alone, so in the
    // "negative" row the money box returns to 5 while the bicycle still takes 7.
    const Case cases[] = {
        {"no remote configuration", false, {}, 5.0f, 8.0f},
        {"remote values", true, {{"showRewardMoneyTime", 45}, {"showRewardSpeedTime", 60}}, 45.0f, 60.0f},
        {"remote 0, which would show the item every frame",
         true,
         {{"showRewardMoneyTime", 0}, {"showRewardSpeedTime", 0}},
         5.0f,
         8.0f},
        {"keys absent", true, {}, 5.0f, 8.0f},
        {"negative", true, {{"showRewardMoneyTime", -3}, {"showRewardSpeedTime", 7}}, 5.0f, 7.0f},
        {"beyond a day",
         true,
         {{"showRewardMoneyTime", 1000000000000}, {"showRewardSpeedTime", 86400}},
         5.0f,
         86400.0f},
    };
    Debug::SetMinimumLevel(LogLevel::Info); // the value read is an info line
    for (const Case& c : cases) {
        remote.longs = c.longs;
        // The service stays in the world between passes, so it is set every time; null takes it
        // away for the first row.
        world.SetService<IRemoteConfig>(c.remoteExists ? &remote : nullptr);
        LogCapture log;
        EXPECT_FLOAT_EQ(moneyBox->GetSpawnTime(), c.moneyBoxWait) << c.what;
        EXPECT_FLOAT_EQ(bicycle->GetSpawnTime(), c.bicycleWait) << c.what;
        if (std::string(c.what) == "negative") {
            EXPECT_TRUE(log.Contains("\"showRewardMoneyTime\" = \"-3\" is outside"));
        }
        if (std::string(c.what) == "remote values") {
            EXPECT_EQ(log.Count("45"), 1); // the value read, as a plain line
        }
    }
    // The log level is shared by the whole process, so it is set back here to keep info lines out
    // of later tests.
    Debug::SetMinimumLevel(LogLevel::Error);
}

TEST_F(SpecialItemTest, AnItemIsShownOnceItsWaitIsStrictlyOverAtTheNearestActivePoint) {
    // From x = 19 the distances to the points are 9, 1 and 11, so the item has to appear at the
    // middle one.
    player->GetTransform().SetPosition(Vector3(19.0f, 0.0f, 0.0f));
    RunSeconds(kFrame); // the loops start, reading 5 s and 8 s
    const int frames = FramesUntilShown(*moneyBox);
    EXPECT_NEAR(static_cast<float>(frames) * kFrame, 5.0, 2.5 * kFrame);
    EXPECT_FALSE(bicycle->GetGameObject().ActiveSelf());
    EXPECT_EQ(moneyBox->GetTransform().Position(), points[1]->Position());
    RunSeconds(10.0);
    EXPECT_TRUE(moneyBox->GetGameObject().ActiveSelf()); // a shown item does not move or hide by itself
    EXPECT_EQ(moneyBox->GetTransform().Position(), points[1]->Position());
}

TEST_F(SpecialItemTest, TheSpawnPointIsTheNearestActiveOneAndTheFirstIsTheFallback) {
    struct Case {
        const char* what;
        float playerX;
        std::vector<bool> active;
        int expected;
    };
    // The search starts from the first point, active or not, and moves on only to an active point
    // that is strictly closer. From x = 9 the first point is 1 away and the next 11, so the
    // inactive first one stays. From x = 29 with the last point off, 9 beats 19 and index 1 wins.
    // From x = 25 the second point replaces the first with 5 against 15, and the third, also 5
    // away, does not replace it.
    const Case cases[] = {
        {"nearest active", 29.0f, {true, true, true}, 2},
        {"nearest is off", 29.0f, {true, true, false}, 1},
        {"only the first is on", 29.0f, {true, false, false}, 0},
        {"none is on: the first whatever its state", 29.0f, {false, false, false}, 0},
        {"an inactive first point is still the starting candidate", 9.0f, {false, true, true}, 0},
        {"a tie keeps the earlier point", 15.0f, {true, true, true}, 0},
        {"a tie between later points keeps the earlier", 25.0f, {false, true, true}, 1},
    };
    for (const Case& c : cases) {
        player->GetTransform().SetPosition(Vector3(c.playerX, 0.0f, 0.0f));
        for (size_t i = 0; i < points.size(); ++i) points[i]->GetGameObject().SetActive(c.active[i]);
        EXPECT_EQ(controller->CalculateClosePoint(*moneyBox), points[static_cast<size_t>(c.expected)]) << c.what;
    }
}

TEST_F(SpecialItemTest, AnItemWithoutSpawnPointsSaysSoAndStaysHidden) {
    moneyBox->spawnPointList.clear();
    LogCapture log;
    // Six seconds is past the money box's 5 s wait, so it has tried to appear, but short of the
    // bicycle's 8 s.
    RunSeconds(6.0);
    EXPECT_FALSE(moneyBox->GetGameObject().ActiveSelf());
    EXPECT_TRUE(log.Contains("needs a first spawn point"));
}

TEST_F(SpecialItemTest, WalkingOverWithoutStoppingOffersNothing) {
    ShowNow(*moneyBox);
    joystick->normalizedInput = 0.7f;
    moneyBox->OnTriggerEnter(*playerCollider);
    RunSeconds(0.5);
    // The exit comes before the stick is released. It has to make the item forget the player, or
    // the rest that follows would count as stopping on it.
    moneyBox->OnTriggerExit(*playerCollider);
    joystick->normalizedInput = 0.0f;
    RunSeconds(0.5);
    EXPECT_FALSE(PanelOpen());
    EXPECT_EQ(stateBroker.GetGameState(), GameState::Running);
}

TEST_F(SpecialItemTest, StoppingOffersOncePerEntry) {
    ShowNow(*bicycle);
    StopOn(*bicycle);
    EXPECT_TRUE(PanelOpen());
    EXPECT_EQ(stateBroker.GetGameState(), GameState::FocusUI);
    EXPECT_EQ(manager->wonItemNameText->text, "Bicycle");
    EXPECT_EQ(manager->wonImage->sprite, "Bicycle picture");
    EXPECT_EQ(manager->wonAttributeText->text, "Ride faster");

    manager->ExitSpecialItemPanel();
    EXPECT_EQ(stateBroker.GetGameState(), GameState::Running);
    RunSeconds(1.0); // standing on
    EXPECT_FALSE(PanelOpen());

    // Only leaving and entering again allows a new offer; closing the panel does not.
    bicycle->OnTriggerExit(*playerCollider);
    StopOn(*bicycle);
    EXPECT_TRUE(PanelOpen());
}

TEST_F(SpecialItemTest, AnyBodyLeavingClearsThePendingOffer) {
    ShowNow(*bicycle);
    joystick->normalizedInput = 0.5f;
    bicycle->OnTriggerEnter(*playerCollider);
    bicycle->OnTriggerEnter(*patientCollider); // a patient is no player: nothing is remembered
    // The exit handler does not look at who left, so the patient's exit also clears the player
    // remembered from the first entry. When the stick comes to rest, nobody is left to make an
    // offer to.
    bicycle->OnTriggerExit(*patientCollider);
    joystick->normalizedInput = 0.0f;
    RunSeconds(0.5);
    EXPECT_FALSE(PanelOpen()); // the player has to leave and enter again
    bicycle->OnTriggerExit(*playerCollider);
    StopOn(*bicycle);
    EXPECT_TRUE(PanelOpen());
}

TEST_F(SpecialItemTest, AMoneyBoxIsPaidAtTheTierOfTheMomentTheRewardArrives) {
    ads.rewardedReady = true;
    ShowNow(*moneyBox);
    StopOn(*moneyBox);
    EXPECT_EQ(manager->wonAttributeText->text, "+100 Money");
    manager->OnClickSpecialItemButton();
    EXPECT_EQ(ads.Count("show rewarded"), 1);
    EXPECT_EQ(rewarded->StoredSpecialItemType(), SpecialItemType::MoneyBox);
    EXPECT_FALSE(PanelOpen()); // closed while the ad plays
    EXPECT_EQ(stateBroker.GetGameState(), GameState::Running);
    EXPECT_EQ(money.GetMoneyValue(), 50);

    // The amount is worked out when the reward arrives, not when it is offered. The panel promised
    // 100 at progress 0, but at 50 the third tier pays 300, which takes the balance from 50 to
    // 350.
    progress->percent = 50.0f; // zones opened meanwhile: the third tier
    Reward();
    EXPECT_EQ(money.GetMoneyValue(), 50 + 300);
    EXPECT_FALSE(moneyBox->GetGameObject().ActiveSelf());
}

TEST_F(SpecialItemTest, AWatchedBicycleAdGivesTheRememberedPlayerARide) {
    ads.rewardedReady = true;
    ShowNow(*bicycle);
    StopOn(*bicycle);
    manager->OnClickSpecialItemButton();
    Reward();
    EXPECT_TRUE(bike->IsRiding());
    EXPECT_FALSE(bicycle->GetGameObject().ActiveSelf());
    EXPECT_EQ(money.GetMoneyValue(), 50);
}

TEST_F(SpecialItemTest, WithoutAReadyAdTheClaimOnlyClosesThePanelAndTheItemStays) {
    // No ad is marked ready in this test, so the claim ends without a grant, and it is the grant
    // that hides the item.
    ShowNow(*moneyBox);
    StopOn(*moneyBox);
    manager->OnClickSpecialItemButton();
    EXPECT_EQ(ads.Count("show rewarded"), 0);
    EXPECT_FALSE(PanelOpen());
    EXPECT_EQ(stateBroker.GetGameState(), GameState::Running);
    RunSeconds(1.0);
    EXPECT_TRUE(moneyBox->GetGameObject().ActiveSelf());
    EXPECT_EQ(money.GetMoneyValue(), 50);
}

TEST_F(SpecialItemTest, WithARecordWaitOfZeroATakenItemIsBackInTheNextFrame) {
    // With no remote key for the money box, its wait comes from the record, where 0 is accepted
    // although a remote 0 is not. The 600 s for the bicycle keep it hidden throughout.
    remote.longs = {{"showRewardSpeedTime", 600}}; // the money box waits its record's time
    moneyBox->specialItemSO->spawnTime = 0.0f;
    world.SetService<IRemoteConfig>(&remote);
    ads.rewardedReady = true;
    EXPECT_EQ(FramesUntilShown(*moneyBox), 1);
    StopOn(*moneyBox);
    manager->OnClickSpecialItemButton();
    Reward();
    ASSERT_FALSE(moneyBox->GetGameObject().ActiveSelf());
    world.Tick(kFrame);
    EXPECT_TRUE(moneyBox->GetGameObject().ActiveSelf());
    EXPECT_FALSE(bicycle->GetGameObject().ActiveSelf());
}

TEST_F(SpecialItemTest, AGrantArrivingAfterTheItemIsGoneDoesNothing) {
    ShowNow(*moneyBox);
    // The callback is taken while the item still exists, as happens when an ad is running, and is
    // called only after the item is gone.
    std::function<void()> grant = moneyBox->RewardAction();
    world.GetScene().Destroy(&moneyBox->GetGameObject());
    // The frame lets the scene finish the removal. From here on moneyBox points to a destroyed
    // item and must not be used, so only the balance is checked.
    RunSeconds(kFrame);
    grant();
    EXPECT_EQ(money.GetMoneyValue(), 50);
}
