/*
 * Walks paid zones through their life in a small scene: stepping on the pad, the charge, the saved
 * price, the count-down, the opening and the restore at the next start. A test first sets the
 * wallet and the saved records, then adds zones, and only then calls Start, which wakes the
 * controller and hands the zones their services. From there StepOn raises the trigger by hand and
 * RunSeconds moves time on, so a check can fall between the charge and the end of the count-down.
 * The money, star and open records come from the economy fixture, whose wallet holds 50 unless a
 * test changes it.
 */
#include <optional>

#include "engine/core/Log.h"
#include "game/core/GameEventStateBroker.h"
#include "game/economy/DropManager.h"
#include "game/player/JoystickSystem.h"
#include "game/player/NavMeshBaker.h"
#include "game/progression/OpenScript.h"
#include "game/progression/OpenScriptController.h"
#include "game/progression/ZonePadLook.h"
#include "game/core/FloatingText.h"
#include "game/progression/IZoneOpenedCue.h"
#include "engine/visual/Label.h"
#include "engine/ui/Image.h"
#include "tests/game/economy/EconomyFixture.h"

namespace {
// Stands in for the presentation's burst and camera nudge: counts the openings it is told of.
class CountingCue : public Component, public IZoneOpenedCue {
public:
    // Keeps the position and not just a count, so a test can check both how often an opening was
    // told and where.
    void OnZoneOpened(const Vector3& padCentre) override { at.push_back(padCentre); }
    std::vector<Vector3> at;
};

// Supplies the services a zone is constructed with and records the broker's events in the order
// they arrive. Comparing the whole events list therefore proves both which events came and that
// none came twice.
class ZoneTest : public EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        MakeWallet();
        GameObject* services = world.GetScene().CreateGameObject("Services");
        joystick = services->AddComponent<JoystickSystem>();
        joystick->SetEnabled(false); // driven by hand: only normalizedInput is read
        baker = services->AddComponent<NavMeshBaker>();
        drops = services->AddComponent<DropManager>();
        drops->Construct(&pools);
        broker.AddOnGameEventStateChange([this](GameEventState e) { events.push_back(e); });
        player = world.GetScene().CreateGameObject("Player");
        player->SetTag(Tags::PLAYER);
        playerCollider = player->AddComponent<SphereCollider>();
        controllerObject = world.GetScene().CreateGameObject("Zones");
        // Stays off until Start, which leaves a test room to change fields such as
        // animationDuration or startCloseWall before the zone wakes.
        controllerObject->SetActive(false);
    }
    OpenScript& AddZone(int price, int id, OpenObjectType type = OpenObjectType::Room) {
        GameObject* zone = world.GetScene().CreateGameObject("Zone", &controllerObject->GetTransform());
        // Created before the label because AddLook takes the zone's child 0 as the pad.
        world.GetScene().CreateGameObject("Pad", &zone->GetTransform());
        GameObject* label = world.GetScene().CreateGameObject("Price", &zone->GetTransform());
        auto* script = zone->AddComponent<OpenScript>();
        script->priceText = label->AddComponent<Text>();
        script->priceValue = price;
        script->saveId = id;
        script->openObjectType = type;
        script->collectStartAmount = 3;
        script->starSpawnPoint = &label->GetTransform();
        // The room has no zone as its parent, so it can become active while the zone's own object
        // is switched off by the opening.
        GameObject* room = world.GetScene().CreateGameObject("Room");
        room->SetActive(false);
        script->openList = {room};
        zones.push_back(script);
        return *script;
    }
    // Wakes the controller (it counts its zones), injects the zones and lets them restore.
    void Start() {
        // The parent is switched on before the controller is added, so the controller finds its
        // zones beneath it. Construct follows for each listed zone, and the short run afterwards
        // gives them frames in which to read their saves.
        controllerObject->SetActive(true);
        controller = controllerObject->AddComponent<OpenScriptController>();
        for (OpenScript* z : zones) z->Construct(joystick, &money, wallet, &open, baker, drops, &broker);
        RunSeconds(0.05);
    }
    // Calls the trigger directly instead of moving a body, so entering the pad needs no physics
    // step and happens exactly where the test asks.
    void StepOn(OpenScript& zone) { zone.OnTriggerEnter(*playerCollider); }
    // The pad's look: its first child breathes, a ring of four filled sides beside it.
    ZonePadLook& AddLook(OpenScript& zone) {
        auto* look = zone.GetGameObject().AddComponent<ZonePadLook>();
        look->pad = zone.GetTransform().GetChild(0);
        look->fillRing = world.GetScene().CreateGameObject("FillRing", look->pad);
        for (int side = 0; side < 4; ++side) {
            GameObject* strip = world.GetScene().CreateGameObject("Side", &look->fillRing->GetTransform());
            strip->AddComponent<Image>()->fillMethod = FillMethod::Horizontal;
        }
        look->Construct(&money);
        return *look;
    }
    // Returns the fills in child order, which is the order AddLook made the sides in. A fill runs
    // from 0 to 1, so {1, 1, 0, 0} means half of the ring.
    static std::vector<float> RingFills(const ZonePadLook& look) {
        std::vector<float> fills;
        for (Transform* side : look.fillRing->GetTransform().Children())
            fills.push_back(side->GetGameObject().GetComponent<Image>()->FillAmount());
        return fills;
    }

    JoystickSystem* joystick = nullptr;
    NavMeshBaker* baker = nullptr;
    DropManager* drops = nullptr;
    GameEventStateBroker broker;
    std::vector<GameEventState> events;
    GameObject* player = nullptr;
    SphereCollider* playerCollider = nullptr;
    GameObject* controllerObject = nullptr;
    OpenScriptController* controller = nullptr;
    std::vector<OpenScript*> zones;
};
} // namespace

// The wallet's 50 goes into a price of 100, which leaves 50 to pay. The charge and the save land
// together in the first frame, while the label needs the whole count-down to reach 50. With a
// remainder left, no event is sent.
TEST_F(ZoneTest, FirstRunPricedAHundredTakesTheFiftyAndSavesWhatIsLeftAtOnce) {
    OpenScript& zone = AddZone(100, 7);
    Start();
    EXPECT_EQ(zone.priceText->text, "100");
    // True before anything is paid: the flag says that the zone has a record, not that it is open.
    // A zone counts as open when this flag stands beside a saved price of 0.
    EXPECT_TRUE(open.GetOpenDone(7));
    StepOn(zone);
    RunSeconds(kFrame);
    EXPECT_EQ(money.GetMoneyValue(), 0);
    EXPECT_EQ(open.GetOpenValue(7), 50); // saved with the charge
    RunSeconds(zone.animationDuration + 0.1);
    EXPECT_EQ(zone.priceText->text, "50");
    EXPECT_EQ(zone.priceValue, 50);
    EXPECT_TRUE(events.empty());
}

// The wallet goes from 50 + 150 = 200 to 100 after the charge. The second StepOn falls inside the
// count-down, when the saved price is already 0, so it must not charge again or start a second
// opening.
TEST_F(ZoneTest, PayingInFullOpensOnceWithStarsOneEventAndAPulse) {
    money.MoneyIncrease(150);
    OpenScript& zone = AddZone(100, 1);
    Start();
    StepOn(zone);
    RunSeconds(kFrame);
    EXPECT_EQ(money.GetMoneyValue(), 100);
    EXPECT_EQ(open.GetOpenValue(1), 0);
    StepOn(zone); // back on the pad while counting: nothing left to pay
    RunSeconds(zone.animationDuration + 0.5);
    EXPECT_EQ(money.GetMoneyValue(), 100);
    EXPECT_EQ(events, std::vector<GameEventState>{GameEventState::BuyRoom});
    EXPECT_EQ(star.GetStarValue(), 3);
    EXPECT_EQ(pools.Spawned(PoolsEnum::Star), 3);
    EXPECT_EQ(haptics.LightImpactCount(), 1);
    EXPECT_TRUE(zone.openList[0]->ActiveSelf());
    EXPECT_FALSE(zone.GetGameObject().ActiveSelf());
    // One zone opened out of one gives 100 percent.
    EXPECT_FLOAT_EQ(controller->openProgress, 100.0f);
}

// The wallet's 50 covers the price exactly. The zone's type decides only whether an event goes
// out; the stars and the haptic pulse do not depend on it.
TEST_F(ZoneTest, AnUndefinedZoneOpensWithoutAnEventButWithStarsAndAPulse) {
    OpenScript& zone = AddZone(50, 2, OpenObjectType::Undefined);
    Start();
    StepOn(zone);
    RunSeconds(zone.animationDuration + 0.1);
    EXPECT_EQ(money.GetMoneyValue(), 0);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(star.GetStarValue(), 3);
    EXPECT_EQ(haptics.LightImpactCount(), 1);
}

// Taking 50 from the default 50 leaves 0. The step must then leave the record and the label at the
// full 100.
TEST_F(ZoneTest, WithNothingInTheWalletAPaymentChargesNothing) {
    money.MoneyIncrease(-50);
    OpenScript& zone = AddZone(100, 3);
    Start();
    StepOn(zone);
    RunSeconds(zone.animationDuration + 0.1);
    EXPECT_EQ(money.GetMoneyValue(), 0);
    EXPECT_EQ(open.GetOpenValue(3), 100);
    EXPECT_EQ(zone.priceText->text, "100");
}

// Being on the pad is not enough: a deflected joystick counts as walking, so the charge waits.
// Letting go pays without a new trigger enter, taking the 50. The 20 added later stays in the
// wallet although 50 is still owed, because one visit to the pad is served once.
TEST_F(ZoneTest, StandingWithTheJoystickHeldPaysNothingAndReleasingPaysOnce) {
    OpenScript& zone = AddZone(100, 4);
    Start();
    joystick->normalizedInput = 0.8f;
    StepOn(zone);
    RunSeconds(0.2);
    EXPECT_EQ(money.GetMoneyValue(), 50);
    joystick->normalizedInput = 0.0f;
    RunSeconds(0.2);
    EXPECT_EQ(money.GetMoneyValue(), 0);
    money.MoneyIncrease(20);
    RunSeconds(2.0);
    EXPECT_EQ(money.GetMoneyValue(), 20); // still inside, not served again
}

// Leaving after 0.1 seconds stops the count-down and puts the label at its end value, 50, in step
// with the record. The next visit starts from that remainder, so another 50 completes the 100 and
// opens the zone.
TEST_F(ZoneTest, WalkingOffCutsThePartialCountShortAndLosesNothing) {
    OpenScript& zone = AddZone(100, 5);
    Start();
    StepOn(zone);
    RunSeconds(0.1);
    zone.OnTriggerExit(*playerCollider);
    EXPECT_FALSE(zone.IsCountingDown());
    EXPECT_EQ(zone.priceText->text, "50");
    EXPECT_EQ(open.GetOpenValue(5), 50);
    money.MoneyIncrease(50);
    StepOn(zone);
    RunSeconds(zone.animationDuration + 0.1);
    EXPECT_EQ(money.GetMoneyValue(), 0); // charged 50 in all the second time, not 100
    EXPECT_EQ(events.size(), 1u);
}

// The counterpart of the partial payment: 50 + 50 = 100 pays the price in full, so leaving the pad
// must not cancel the opening. Otherwise the player would have paid without getting the event and
// the stars.
TEST_F(ZoneTest, WalkingOffDuringTheCountToZeroStillOpens) {
    money.MoneyIncrease(50);
    OpenScript& zone = AddZone(100, 6);
    Start();
    StepOn(zone);
    RunSeconds(0.1);
    zone.OnTriggerExit(*playerCollider);
    RunSeconds(zone.animationDuration + 0.1);
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(star.GetStarValue(), 3);
}

// With a duration of 0 there is no count-down to wait for, so the label must show 50 without
// passing through steps. A zone that still asks 50 must not be taken for an opened one.
TEST_F(ZoneTest, NoDurationShowsTheEndValueAtOnceAndSavesOnlyWhatWasPaid) {
    OpenScript& zone = AddZone(100, 8);
    zone.animationDuration = 0.0f;
    Start();
    StepOn(zone);
    RunSeconds(0.1);
    EXPECT_EQ(zone.priceText->text, "50");
    EXPECT_EQ(open.GetOpenValue(8), 50);
    EXPECT_TRUE(events.empty());
}

// Covers the three states a start can meet: flag set with price 0 is open, flag set with price 40
// is partly paid, and no record is a new zone. The restored opening must switch the room on and
// the zone off without rewarding the player again.
TEST_F(ZoneTest, ARestartRestoresOpenAndPartlyPaidZonesWithoutStarsEventsOrPulses) {
    open.SetOpenDone(true, 1);
    open.SetOpenValue(0, 1);
    open.SetOpenDone(true, 2);
    open.SetOpenValue(40, 2);
    OpenScript& opened = AddZone(100, 1);
    OpenScript& partly = AddZone(100, 2);
    AddZone(100, 3);
    // Capturing begins before Start because the mesh is requested during the restore. The
    // fixture's baker is given no surface, so this log line serves as the count of builds.
    LogCapture log;
    Start();
    EXPECT_TRUE(opened.openList[0]->ActiveSelf());
    EXPECT_FALSE(opened.GetGameObject().ActiveSelf());
    EXPECT_EQ(log.Count("Null Nav Mesh Surface"), 1); // one rebuild
    EXPECT_EQ(partly.priceText->text, "40");
    EXPECT_EQ(partly.priceValue, 40);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(star.GetStarValue(), 0);
    EXPECT_EQ(haptics.LightImpactCount(), 0);
    // One of the three zones is open, which gives 33.3 percent.
    EXPECT_NEAR(controller->openProgress, 100.0f / 3.0f, 1e-4f);
}

TEST(OpenProgressTest, IsTheShareOfZonesOpenedInPercent) {
    struct Case {
        int opened;
        int total;
        float percent;
    };
    // Five of four is held at 100, and a total of 0 gives 0 whatever the opened count, so no
    // division by zero reaches the result.
    const Case cases[] = {{2, 4, 50.0f},  {2, 3, 200.0f / 3.0f}, {1, 20, 5.0f}, {3, 20, 15.0f},
                          {5, 4, 100.0f}, {0, 0, 0.0f},          {1, 0, 0.0f}};
    for (const Case& c : cases)
        EXPECT_NEAR(OpenScriptController::Progress(c.opened, c.total), c.percent, 1e-4f) << c.opened << "/" << c.total;
}

// A zone whose wall drops a moment after the opening builds the navigation mesh again
// once the wall is gone; otherwise the area it opened would stay walled off on the mesh.
// A zone restored from a save plays no opening: the wall is down at once, so a loaded
// save's requests all fall in its first frames and merge into one build.
TEST_F(ZoneTest, TheMeshIsBuiltAgainOnceTheOpeningsWallIsDownAndARestoreDropsItAtOnce) {
    OpenScript& zone = AddZone(100, 5);
    GameObject* wall = world.GetScene().CreateGameObject("Wall");
    zone.startCloseWall = wall;
    open.SetOpenDone(true, 5);
    open.SetOpenValue(0, 5);
    LogCapture log;
    Start(); // restores as open
    EXPECT_FALSE(wall->ActiveSelf());
    // Noted once the restore has settled, so that the wait past CloseWallDelay below can show that
    // no delayed wall drop, and no build with it, was scheduled.
    const int atRestore = log.Count("Null Nav Mesh Surface");
    EXPECT_GE(atRestore, 1);
    RunSeconds(OpenScript::CloseWallDelay + 0.05);
    EXPECT_EQ(log.Count("Null Nav Mesh Surface"), atRestore) << "nothing is left to drop later";
}

// A paid opening asks for two builds: one at the opening, while the wall still stands, and one
// after CloseWallDelay, when it is gone. Capturing starts after Start, so builds from waking the
// scene are not counted.
TEST_F(ZoneTest, AnOpeningPaidNowDropsItsWallAMomentLaterAndAsksForAnotherBuild) {
    money.MoneyIncrease(100);
    OpenScript& zone = AddZone(100, 6);
    GameObject* wall = world.GetScene().CreateGameObject("Wall");
    zone.startCloseWall = wall;
    Start();
    LogCapture log;
    StepOn(zone);
    RunSeconds(zone.animationDuration + 0.1);
    const int atOpening = log.Count("Null Nav Mesh Surface");
    EXPECT_EQ(atOpening, 1);
    EXPECT_TRUE(wall->ActiveSelf()) << "the wall drops a moment later";
    RunSeconds(OpenScript::CloseWallDelay + 0.05);
    EXPECT_FALSE(wall->ActiveSelf());
    EXPECT_EQ(log.Count("Null Nav Mesh Surface"), atOpening + 1);
}

// A saved price of 0 alone would restore as an opened zone without stars. The pending flag, saved
// with the charge, tells the next start that the reward is still owed. Once the stars are given
// the key is removed rather than stored as false.
TEST_F(ZoneTest, APaymentInFullIsSavedWithItsOpeningStillDueUntilTheStarsAreGiven) {
    money.MoneyIncrease(50);
    OpenScript& zone = AddZone(100, 1);
    Start();
    StepOn(zone);
    RunSeconds(kFrame);
    // What a kill inside the count-down leaves behind: charged, price 0, opening due.
    EXPECT_EQ(money.GetMoneyValue(), 0);
    EXPECT_EQ(open.GetOpenValue(1), 0);
    EXPECT_TRUE(open.GetOpenPending(1));
    RunSeconds(zone.animationDuration + 0.1);
    EXPECT_EQ(star.GetStarValue(), 3);
    EXPECT_FALSE(open.GetOpenPending(1));
    EXPECT_FALSE(store.HasKey("OPEN_PENDING_1"));
}

// The records differ from those of a silently restored zone only by the pending flag, and that
// flag brings the event and the 3 stars. It is cleared in the same start, so the reward cannot be
// given again.
TEST_F(ZoneTest, AnOpeningCutShortByAKillIsFinishedAtTheNextStartOnce) {
    open.SetOpenDone(true, 1);
    open.SetOpenValue(0, 1);
    open.SetOpenPending(true, 1);
    OpenScript& zone = AddZone(100, 1);
    Start();
    EXPECT_EQ(events, std::vector<GameEventState>{GameEventState::BuyRoom});
    EXPECT_EQ(star.GetStarValue(), 3);
    EXPECT_TRUE(zone.openList[0]->ActiveSelf());
    EXPECT_FALSE(open.GetOpenPending(1)) << "given once: the next start restores it silently";
    EXPECT_EQ(money.GetMoneyValue(), 50) << "nothing is charged again";
}

TEST_F(ZoneTest, OddSavedValuesNeverCostThePlayer) {
    struct Case {
        const char* what;
        int balance;
        std::optional<int> savedPrice; // "OPEN_1" before the start; none: a first start
        int expectedBalance;
        int expectedPrice;
    };
    // With a price of 100, a wallet of 30 leaves 70 to pay. A saved 400 is cut to 100, so 500
    // becomes 400 and not 100. A saved -30 reads as 0, so the zone is open and the 50 stays
    // untouched.
    const Case cases[] = {
        {"a negative wallet pays nothing and adds nothing", -100, std::nullopt, -100, 100},
        {"a wallet below the price pays what it holds", 30, std::nullopt, 0, 70},
        {"a saved price above the zone's is the zone's", 500, 400, 400, 0},
        {"a negative saved price is a bought zone", 50, -30, 50, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without these two records the zone looks new, so a price left by the case before cannot
        // leak into this one.
        store.DeleteKey("OPEN_1");
        store.DeleteKey("OPEN_DONE_1");
        store.SetInt("MONEY", c.balance);
        if (c.savedPrice) {
            open.SetOpenDone(true, 1);
            open.SetOpenValue(*c.savedPrice, 1);
        }
        // Start constructs the zones still in this list, so the earlier case's zone is dropped
        // from it first.
        zones.clear();
        OpenScript& zone = AddZone(100, 1);
        LogCapture log;
        Start();
        // A saved price outside 0 to 100 must be reported under its key as well as corrected.
        if (c.savedPrice && (*c.savedPrice < 0 || *c.savedPrice > 100)) {
            EXPECT_TRUE(log.Contains("\"OPEN_1\""));
        }
        // A zone restored as bought has switched itself off and has no pad left to step on.
        if (zone.GetGameObject().ActiveSelf()) {
            StepOn(zone);
            RunSeconds(zone.animationDuration + 0.1);
        }
        EXPECT_EQ(money.GetMoneyValue(), c.expectedBalance);
        EXPECT_EQ(zone.priceValue, c.expectedPrice);
    }
}

// The zones read 100 at Start, then the records change behind them. A step must go by the lower
// stored price: the first zone charges 30, so 100 becomes 70, and opens with its stars. The second
// finds 0 and opens its room without a charge or stars.
TEST_F(ZoneTest, AZonePaidIntoElsewhereNeverSavesAHigherPriceNorAwardsTwice) {
    money.MoneyIncrease(50); // 100 in the wallet
    OpenScript& partly = AddZone(100, 1);
    OpenScript& bought = AddZone(100, 2);
    Start();
    // Another tab pays 70 into the first zone and buys the second.
    open.SetOpenValue(30, 1);
    open.SetOpenValue(0, 2);
    StepOn(partly);
    RunSeconds(partly.animationDuration + 0.1);
    EXPECT_EQ(money.GetMoneyValue(), 70) << "only the 30 still stored is charged";
    EXPECT_EQ(open.GetOpenValue(1), 0);
    EXPECT_EQ(star.GetStarValue(), 3);
    StepOn(bought);
    RunSeconds(bought.animationDuration + 0.1);
    EXPECT_EQ(money.GetMoneyValue(), 70);
    EXPECT_EQ(open.GetOpenValue(2), 0) << "the stored 0 is never raised back to the session's 100";
    EXPECT_EQ(star.GetStarValue(), 3) << "its stars were given in the other tab";
    EXPECT_TRUE(bought.openList[0]->ActiveSelf());
}

// If an unreadable flag counted as no record, the zone would start anew at 100 and overwrite the
// saved 0. The price decides instead, and the zone is restored without a reward.
TEST_F(ZoneTest, AnUnreadableOpenFlagNeverSellsABoughtZoneAgain) {
    store.SetValue("OPEN_DONE_1", SaveValue(std::string("tru"))); // a flag that cannot be read as one
    open.SetOpenValue(0, 1);
    OpenScript& zone = AddZone(100, 1);
    Start();
    EXPECT_TRUE(zone.openList[0]->ActiveSelf());
    EXPECT_EQ(open.GetOpenValue(1), 0);
    EXPECT_EQ(star.GetStarValue(), 0);
    EXPECT_TRUE(events.empty());
}

// The pad breathes only while the wallet holds all that it still asks; a pad being paid
// (its count-down under way) has what it asked and rests.
TEST_F(ZoneTest, APadBreathesOnlyWhileTheWalletCoversItsRemainingPrice) {
    struct Case {
        int wallet;
        bool pulses;
    };
    // The limit is the price itself: 100 is enough and 99 is one short.
    const Case cases[] = {{100, true}, {250, true}, {99, false}, {0, false}};
    for (const Case& c : cases) {
        // Adding the difference sets the wallet to the case's amount whatever the case before left
        // in it.
        money.MoneyIncrease(c.wallet - money.GetMoneyValue());
        // The id differs per case (140, 290, 139 and 40), so no case reads another's saved price.
        OpenScript& zone = AddZone(100, 40 + c.wallet);
        ZonePadLook& look = AddLook(zone);
        Start();
        RunSeconds(0.5);
        EXPECT_EQ(look.Affordable(), c.pulses) << c.wallet;
        float widest = 1.0f;
        // The scale rises and falls, so a single sample could catch it near 1. Keeping the widest
        // of 40 frames shows whether it grew at all, and half of pulseScale leaves room for frames
        // that miss the peak.
        for (int frame = 0; frame < 40; ++frame) {
            RunSeconds(kFrame);
            widest = std::max(widest, look.pad->LocalScale().x);
        }
        if (c.pulses)
            EXPECT_GT(widest, 1.0f + look.pulseScale * 0.5f) << c.wallet;
        else
            EXPECT_FLOAT_EQ(widest, 1.0f) << c.wallet;
    }
}

// The four sides fill one after another, a quarter of the paid share each. Paying 100 of 200 gives
// a share of 0.5, which fills two sides and leaves two empty. Halfway through the count-down the
// share must lie between its start and that end, not jump to it.
TEST_F(ZoneTest, TheFillRingFollowsThePaidShareSideBySideAndThePulseStopsWhilePaying) {
    money.MoneyIncrease(100); // 150: enough for the whole price
    OpenScript& zone = AddZone(200, 9);
    ZonePadLook& look = AddLook(zone);
    Start();
    EXPECT_EQ(RingFills(look), (std::vector<float>{0, 0, 0, 0}));
    money.MoneyIncrease(-50); // 100 of 200: half the ring once it is paid in
    RunSeconds(0.3);
    EXPECT_FALSE(look.Affordable());
    StepOn(zone);
    RunSeconds(zone.animationDuration * 0.5);
    EXPECT_GT(look.PaidShare(), 0.1f) << "the ring runs with the count-down";
    EXPECT_LT(look.PaidShare(), 0.5f);
    RunSeconds(zone.animationDuration);
    EXPECT_FLOAT_EQ(look.PaidShare(), 0.5f);
    EXPECT_EQ(RingFills(look), (std::vector<float>{1, 1, 0, 0}));
    // The wallet is empty and 100 is still owed, so the pad rests at its normal size.
    EXPECT_FLOAT_EQ(look.pad->LocalScale().x, 1.0f);
}

// A payment shows what left the wallet over the pad, then the text goes; the opening the
// player paid for is told to the scene's cue (burst and camera nudge) once, a restored one never.
TEST_F(ZoneTest, APaymentShowsItsAmountAndAnOpeningPaidNowIsCelebratedOnce) {
    money.MoneyIncrease(150);
    open.SetOpenDone(true, 2);
    open.SetOpenValue(0, 2);
    OpenScript& bought = AddZone(120, 1);
    // A place away from the origin, so the cue's position can be told from a default one.
    bought.GetTransform().SetPosition(Vector3(3, 0, 4));
    AddZone(100, 2); // restored as open
    auto* cue = world.GetScene().CreateGameObject("Cue")->AddComponent<CountingCue>();
    Start();
    EXPECT_TRUE(cue->at.empty());
    StepOn(bought);
    RunSeconds(kFrame);
    const std::vector<FloatingText*> texts = world.GetScene().FindObjectsOfType<FloatingText>();
    // Stops the test here if the text is absent, since the lines below index the first element.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(texts[0]->Paid());
    // The wallet's 50 + 150 = 200 covers the price, so the text shows the full 120 with a minus
    // sign.
    EXPECT_EQ(texts[0]->GetComponent<Label>()->text, "-120");
    RunSeconds(bought.animationDuration + 0.2);
    ASSERT_EQ(cue->at.size(), 1u);
    EXPECT_EQ(cue->at[0], Vector3(3, 0, 4));
    RunSeconds(2.0);
    EXPECT_TRUE(world.GetScene().FindObjectsOfType<FloatingText>().empty());
    EXPECT_EQ(cue->at.size(), 1u);
}
