/*
 * Buys upgrades in the real level and checks the price charged, the level saved and the effect on
 * the nurse or the rooms. Start makes a host on a temporary save, with an optional wallet written
 * before the level begins; purchases then go through taps on the panel or straight to
 * Upgrades::Buy. Both routes end in the same save store, which the Money helper reads back.
 * Further tests reopen a save, make commits fail, and change the save from a second connection
 * while the game runs.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/GameHost.h"
#include "bot/MoneyLedger.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/economy/CollectionUpdater.h"
#include "game/core/GameSystem.h"
#include "game/hospital/ExaminationRoom.h"
#include "game/hospital/PlayerTakeStack.h"
#include "game/hospital/UpgradePanel.h"
#include "game/hospital/Upgrades.h"
#include "game/player/NavMeshMover.h"
#include "game/player/PlayerBikeController.h"
#include "game/progression/OpenScript.h"
#include "game/save/RDataMoney.h"
#include "game/save/RDataOpen.h"
#include "game/save/RDataStar.h"
#include "platform/sqlite/SqliteSaveStore.h"
#include "tests/support/HeadlessGame.h"
#include "tests/support/TempSaveDir.h"

namespace {


// A store that loses every multi-key change at its commit, as a kill just before it would.
class LosingCommits : public MoneyLedger {
public:
    using MoneyLedger::MoneyLedger;
    // Undoes the writes made since the transaction began and reports failure, so the caller sees a
    // refused commit and the wrapped store keeps its old values.
    bool CommitTransaction() override {
        RollbackTransaction();
        return false;
    }
};

// The real level on a save folder of its own, the upgrades bought through the panel's
// buttons by touch.
class UpgradesTest : public ::testing::Test {
protected:
    // The wallet is written before Start so the level begins with it; without an amount the save
    // keeps the one it has, which the tests that reopen a save depend on. Passing a folder in
    // place of the fixture's gives a run with no earlier purchases.
    std::unique_ptr<GameHost> Start(std::optional<int> money = std::nullopt, const TempSaveDir* in = nullptr) {
        auto host = HeadlessGame::Make(HeadlessGame::Options("MainScene", in ? *in : dir));
        if (money) host->Platform().saveStore->SetInt(RDataMoney::RData::Money, *money);
        EXPECT_TRUE(host->Start());
        HeadlessGame::RunSeconds(*host, 0.5);
        return host;
    }
    // A save in which every zone is open, as after the last one.
    void OpenEveryZone() {
        // This host only writes the records and closes on return. A test has to call Start again
        // to get a level in which the zones are open.
        auto host = Start();
        RDataOpen open(*host->Platform().saveStore);
        for (const OpenScript* zone : host->GetWorld().GetScene().FindObjectsOfType<OpenScript>(true)) {
            open.SetOpenValue(0, zone->saveId);
            open.SetOpenDone(true, zone->saveId);
        }
    }
    // These helpers look the object up in the given host at each call and dereference it
    // unchecked, so they need a started level that contains it.
    static Upgrades& Shop(GameHost& host) { return *host.GetWorld().GetScene().FindObjectOfType<Upgrades>(true); }
    static UpgradePanel& Panel(GameHost& host) {
        return *host.GetWorld().GetScene().FindObjectOfType<UpgradePanel>(true);
    }
    static int Money(GameHost& host) { return RDataMoney(*host.Platform().saveStore).GetMoneyValue(); }
    static GameObject& Player(GameHost& host) { return *host.GetWorld().GetScene().FindWithTag("Player"); }
    static float Speed(GameHost& host) { return Player(host).GetComponent<NavMeshMover>()->playerSpeed; }
    static int Serums(GameHost& host) { return Player(host).GetComponent<PlayerTakeStack>()->maxSerumCount; }
    // The reach for notes is the radius of the sphere collider on the mover's money trigger, not a
    // field of the player itself.
    static float NoteReach(GameHost& host) {
        return Player(host).GetComponent<NavMeshMover>()->moneyTrigger->GetComponent<SphereCollider>()->radius;
    }

    TempSaveDir dir;
};

TEST_F(UpgradesTest, EachLevelBoughtOnThePanelChangesTheNurseChargesItsPriceAndThePriceRises) {
    struct Case {
        const char* button;
        UpgradeKind kind;
        // A plain function pointer, so the lambda in the table can convert to it only as long as
        // it captures nothing.
        float (*effect)(GameHost&);
    };
    // Carrying is listed twice because one level changes two things, the serum limit and the note
    // reach, and each has to rise on its own.
    const Case cases[] = {
        {"BuyWalkingSpeedButton", UpgradeKind::WalkingSpeed, Speed},
        {"BuyCarryingButton", UpgradeKind::Carrying, [](GameHost& h) { return static_cast<float>(Serums(h)); }},
        {"BuyCarryingButton", UpgradeKind::Carrying, NoteReach},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // A new folder for each case, since bought levels are saved and the second carrying case
        // would otherwise start at the top. It is declared before the host so that it is removed
        // only after the host has closed.
        const TempSaveDir fresh;
        auto host = Start(100000, &fresh);
        HeadlessGame::Tap(*host, "UpgradesButton");
        ASSERT_TRUE(Panel(*host).IsOpen());
        EXPECT_EQ(host->GetWorld().GetScene().FindObjectOfType<GameSystem>()->CurrentState(), GameState::FocusUI)
            << "the stick rests and no interstitial comes while the panel is up";
        const Upgrades& shop = Shop(*host);
        float before = c.effect(*host);
        // Zero here means the first level only has to cost something; from the second on, each
        // price has to beat the one just paid.
        int lastPrice = 0;
        for (int level = 1; level <= shop.MaxLevel(c.kind); ++level) {
            // Price and wallet are both read before the tap, because buying moves NextPrice on to
            // the following level. Dereferencing is valid inside the loop: a price is missing only
            // once the top level is reached.
            const int price = *shop.NextPrice(c.kind);
            EXPECT_GT(price, lastPrice) << "level " << level << " costs more than the one before";
            const int wallet = Money(*host);
            HeadlessGame::Tap(*host, c.button);
            EXPECT_EQ(Panel(*host).LastResult(), BuyResult::Bought);
            EXPECT_EQ(shop.Level(c.kind), level);
            EXPECT_EQ(Money(*host), wallet - price);
            EXPECT_GT(c.effect(*host), before) << "level " << level << " gives more";
            before = c.effect(*host);
            lastPrice = price;
        }
        EXPECT_FALSE(shop.NextPrice(c.kind)) << "the last level is the top";
        // The kind is part of the condition, so the button's state matters in the walking speed
        // case only; the carrying cases pass whatever it is.
        EXPECT_FALSE(Panel(*host).speedButton->interactable && c.kind == UpgradeKind::WalkingSpeed);
        // Asks the shop directly, so the refusal at the top level is tested apart from the button.
        EXPECT_EQ(Shop(*host).Buy(c.kind), BuyResult::MaxLevel);
        HeadlessGame::Tap(*host, "CloseUpgradesButton");
        EXPECT_FALSE(Panel(*host).IsOpen());
        EXPECT_NE(host->GetWorld().GetScene().FindObjectOfType<GameSystem>()->CurrentState(), GameState::FocusUI);
    }
}

TEST_F(UpgradesTest, WithoutTheMoneyNothingIsBoughtAndTheButtonCannotBePressed) {
    auto host = Start(40);
    // Taken while the wallet holds 40, as the unlit colour to compare with at the end.
    const Color plain = Panel(*host).hudButton->GetComponent<Image>()->color;
    HeadlessGame::Tap(*host, "UpgradesButton");
    const Upgrades& shop = Shop(*host);
    // The rest of the test depends on 40 being less than the first price, so it stops here if
    // prices are ever lowered that far.
    ASSERT_GT(*shop.NextPrice(UpgradeKind::WalkingSpeed), 40);
    EXPECT_FALSE(Panel(*host).speedButton->interactable);
    const float speed = Speed(*host);
    // Tries both routes: the tap has to do nothing on a disabled button, and Buy has to refuse by
    // itself. The wallet, level and speed checks after them cover both.
    HeadlessGame::Tap(*host, "BuyWalkingSpeedButton");
    EXPECT_EQ(Shop(*host).Buy(UpgradeKind::WalkingSpeed), BuyResult::NotEnoughMoney);
    EXPECT_EQ(Money(*host), 40);
    EXPECT_EQ(shop.Level(UpgradeKind::WalkingSpeed), 0);
    EXPECT_EQ(Speed(*host), speed);
    EXPECT_EQ(Panel(*host).speedButton->GetComponentInChildren<Text>(true)->text,
              "Buy " + std::to_string(*shop.NextPrice(UpgradeKind::WalkingSpeed)));
    // The open panel is made again when the wallet changes, and only then.
    host->Platform().saveStore->SetInt(RDataMoney::RData::Money, 1000);
    // The panel notices the new wallet while the game runs, so a few frames have to pass between
    // the write and the check.
    HeadlessGame::RunSeconds(*host, 0.1);
    EXPECT_TRUE(Panel(*host).speedButton->interactable) << "the open panel follows the wallet";
    host->Platform().saveStore->SetInt(RDataMoney::RData::Money, 40);
    HeadlessGame::RunSeconds(*host, 0.1);
    EXPECT_FALSE(Panel(*host).speedButton->interactable);
    HeadlessGame::Tap(*host, "CloseUpgradesButton");
    // The panel is closed by now, so this covers the HUD button alone: at 1000 an upgrade is
    // affordable and the colour has to differ from the one seen at 40.
    host->Platform().saveStore->SetInt(RDataMoney::RData::Money, 1000);
    HeadlessGame::RunSeconds(*host, 0.1);
    EXPECT_NE(Panel(*host).hudButton->GetComponent<Image>()->color, plain) << "the HUD button lights up once it pays";
}

TEST_F(UpgradesTest, BoughtLevelsAreSavedReadAtTheNextStartAndOutlastABicycleRide) {
    // Kept outside the block because the first host has to be closed before a second one opens the
    // same save. The bought speed is then compared across the two games.
    float speed = 0.0f;
    {
        auto host = Start(5000);
        Upgrades& shop = Shop(*host);
        ASSERT_EQ(shop.Buy(UpgradeKind::WalkingSpeed), BuyResult::Bought);
        ASSERT_EQ(shop.Buy(UpgradeKind::Carrying), BuyResult::Bought);
        speed = Speed(*host);
    }
    // No wallet is passed, so the game starts from what the first one left behind.
    auto host = Start();
    EXPECT_EQ(Shop(*host).Level(UpgradeKind::WalkingSpeed), 1);
    EXPECT_EQ(Shop(*host).Level(UpgradeKind::Carrying), 1);
    EXPECT_FLOAT_EQ(Speed(*host), speed);
    // One carrying level puts the serum limit at 4.
    EXPECT_EQ(Serums(*host), 4);
    auto* bike = Player(*host).GetComponent<PlayerBikeController>();
    // The bicycle changes the same playerSpeed field that the upgrade sets. When the ride ends,
    // the speed has to return to the upgraded value; going back to the unimproved one would lose
    // the purchase until the next start.
    bike->UseBicycle();
    EXPECT_GT(Speed(*host), speed);
    HeadlessGame::RunSeconds(*host, bike->bicycleDisappearTime + 0.5);
    EXPECT_FLOAT_EQ(Speed(*host), speed) << "the ride ends at the bought walking speed";
}

TEST_F(UpgradesTest, RoomFeeLevelsAreOnSaleOnlyAfterTheLastZoneOneRoomAtATimeWithStars) {
    {
        // Zones are still closed here, so even a full wallet must not buy a fee level, and the
        // refusal must not charge. The block closes this host before OpenEveryZone uses the same
        // save.
        auto host = Start(100000);
        EXPECT_FALSE(Shop(*host).AfterLastZone());
        EXPECT_EQ(Shop(*host).Buy(UpgradeKind::RoomFee), BuyResult::NotYet);
        EXPECT_EQ(Money(*host), 100000);
    }
    OpenEveryZone();
    auto host = Start(100000);
    Upgrades& shop = Shop(*host);
    ASSERT_TRUE(shop.AfterLastZone());
    const auto rooms = host->GetWorld().GetScene().FindObjectsOfType<ExaminationRoom>(true);
    ASSERT_GE(rooms.size(), 2u);
    // Read before the purchases, so that stars already in the save do not count towards the rise
    // checked below.
    const int stars = RDataStar(*host->Platform().saveStore).GetStarValue();
    // The room options the zones offered are answered first, as a player would.
    for (int i = 0; i < 10 && host->GetWorld().GetScene().FindObjectOfType<GameSystem>()->CurrentState() ==
                                  GameState::FocusRoom;
         ++i) {
        // Each tap answers one choice and the second of play lets the next appear. The loop ends
        // as soon as the state leaves FocusRoom, and ten rounds at most keep it from hanging.
        HeadlessGame::Tap(*host, "PlainOption");
        HeadlessGame::RunSeconds(*host, 1.0);
    }
    HeadlessGame::Tap(*host, "UpgradesButton");
    ASSERT_TRUE(Panel(*host).IsOpen());
    HeadlessGame::Tap(*host, "BuyRoomFeeButton");
    ASSERT_EQ(Panel(*host).LastResult(), BuyResult::Bought) << Panel(*host).roomFeeLabel->text;
    // The second purchase has to go to another room. Starting from levels 0, 0, 0 the first tap
    // gives 1, 0, 0 and the second 1, 1, 0.
    HeadlessGame::Tap(*host, "BuyRoomFeeButton");
    EXPECT_GT(rooms[0]->feeLevelNotes, 0) << "the first room's fee rose";
    EXPECT_EQ(rooms[1]->feeLevelNotes, rooms[0]->feeLevelNotes) << "then the next room, not the same one again";
    EXPECT_EQ(rooms.back()->feeLevelNotes, 0);
    // For room fees the shop reports the lowest level among the rooms, so two raised rooms do not
    // move it while another is at 0.
    EXPECT_EQ(shop.Level(UpgradeKind::RoomFee), 0) << "the lowest room is still at level 0";
    // The two purchases together add four stars.
    EXPECT_EQ(RDataStar(*host->Platform().saveStore).GetStarValue(), stars + 4);
    EXPECT_NE(Panel(*host).roomFeeLabel->text.find(rooms[2]->GetGameObject().Name() + " fee"), std::string::npos)
        << Panel(*host).roomFeeLabel->text;
}

TEST_F(UpgradesTest, APurchaseTheStoreCannotKeepNeitherChargesNorGivesTheLevel) {
    HostOptions options;
    options.saveDir = dir.Path().string();
    options.firstScene = "MainScene";
    // The host is built here directly and the failing store is put in place before Start, so the
    // level starts on it.
    auto host = std::make_unique<GameHost>(options);
    host->Platform().saveStore->SetInt(RDataMoney::RData::Money, 5000);
    // Wraps the host's real store, so Money(*host), which reads the real one, shows what was
    // actually kept. It is declared after the host and would be destroyed first, hence the
    // explicit reset at the end of the test.
    LosingCommits store(*host->Platform().saveStore);
    host->GetWorld().SetService<ISaveStore>(&store);
    ASSERT_TRUE(host->Start());
    HeadlessGame::RunSeconds(*host, 0.5);
    Upgrades& shop = Shop(*host);
    const float speed = Speed(*host);
    EXPECT_EQ(shop.Buy(UpgradeKind::WalkingSpeed), BuyResult::NotSaved);
    EXPECT_EQ(Money(*host), 5000) << "no charge without the level";
    EXPECT_EQ(shop.Level(UpgradeKind::WalkingSpeed), 0) << "no level without the charge";
    // The spent total belongs to the same change as the charge and the level, so it must not be
    // left behind either.
    EXPECT_FALSE(store.HasKey(Upgrades::kSpentKey));
    EXPECT_EQ(Speed(*host), speed);
    host.reset(); // the world uses the store until it is gone
}

} // namespace

// The room levels and the cheapest price are kept for the HUD's every-frame look; each of their
// sources drops them: a purchase, the save changed by another program, a room gone from the scene.
TEST_F(UpgradesTest, KeptRoomLevelsAndPricesFollowEverySourceTheyAreWorkedOutFrom) {
    OpenEveryZone();
    auto host = Start(100000);
    Upgrades& shop = Shop(*host);
    Scene& scene = host->GetWorld().GetScene();
    const auto rooms = scene.FindObjectsOfType<ExaminationRoom>(true);
    ASSERT_GE(rooms.size(), 3u);
    const int top = shop.MaxLevel(UpgradeKind::RoomFee);
    // The first case below needs a room at level 1 that can still be raised, which takes a top
    // level of at least 2.
    ASSERT_GE(top, 2);
    SqliteSaveStore outside(dir / "saves.db"); // `clinic saves set` while the game runs
    // Builds a saved list with one entry per room, the first apart from the rest. With four rooms
    // and a top of 3, levels(1, top) is 1, 3, 3, 3.
    const auto levels = [&rooms](int first, int rest) {
        std::vector<std::int32_t> list(rooms.size(), rest);
        list[0] = first;
        return list;
    };
    // These reads come before any change, so the shop has already worked its values out once and
    // the later checks would show an old answer being reused.
    ASSERT_EQ(shop.NextFeeRoom(), rooms[0]);
    ASSERT_TRUE(shop.CanBuyAny());

    // The purchase is made through the game's own store; the cases that follow write through the
    // second connection instead.
    EXPECT_EQ(shop.Buy(UpgradeKind::RoomFee), BuyResult::Bought);
    EXPECT_EQ(shop.RoomFeeLevel(*rooms[0]), 1) << "a purchase";
    EXPECT_EQ(shop.NextFeeRoom(), rooms[1]);

    struct Case {
        const char* what;
        std::vector<std::int32_t> saved; // the room levels another program writes
        int speedAndCarry;               // the levels it writes for the nurse
        ExaminationRoom* next;           // then the room the next fee level goes to
        int lowest;                      // and Level(RoomFee)
        bool canBuyAny;
    };
    // The next room is the one with the lowest level, or null when all are at the top. In the
    // second case the nurse's levels are 0, so something is still for sale; in the third, 99 lies
    // beyond the last level and has to count as the top, which leaves nothing to buy. The last
    // case lowers a room again, so the shop also has to recover from having had nothing on sale.
    const Case cases[] = {
        {"every room but the first at the top", levels(1, top), 0, rooms[0], 1, true},
        {"every level at the top", levels(top, top), 0, nullptr, top, true},
        {"and the nurse's too", levels(top, top), 99, nullptr, top, false},
        {"the first room back to none", levels(0, top), 99, rooms[0], 0, true},
    };
    for (const Case& c : cases) {
        outside.SetIntList(Upgrades::kRoomFeeKey, c.saved);
        outside.SetInt(Upgrades::kSpeedKey, c.speedAndCarry);
        outside.SetInt(Upgrades::kCarryKey, c.speedAndCarry);
        // The game's store looks for another program's commits a few times a second.
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        // The sleep lets real time pass, which simulated seconds do not replace; this short run
        // then gives the game frames in which to notice the change.
        HeadlessGame::RunSeconds(*host, 0.05);
        EXPECT_EQ(shop.NextFeeRoom(), c.next) << c.what;
        EXPECT_EQ(shop.Level(UpgradeKind::RoomFee), c.lowest) << c.what;
        EXPECT_EQ(shop.CanBuyAny(), c.canBuyAny) << c.what;
    }

    // The first room leaves the scene: the saved list goes by the rooms there are.
    scene.Destroy(&rooms[0]->GetGameObject());
    HeadlessGame::RunSeconds(*host, 0.05);
    EXPECT_EQ(shop.NextFeeRoom(), rooms[1]) << "the saved 0 is now the second room's";
    EXPECT_EQ(shop.Level(UpgradeKind::RoomFee), 0);
}

// The rows read as the panel has always written them, for a level on sale and a locked one.
TEST_F(UpgradesTest, ThePanelRowsSayWhatEachLevelGivesAndWhatItCosts) {
    auto host = Start(100000);
    HeadlessGame::Tap(*host, "UpgradesButton");
    const Upgrades& shop = Shop(*host);
    const UpgradePanel& panel = Panel(*host);
    // A button's caption is the Text found among its children, not a field of the button.
    const auto caption = [](const Button* button) { return button->GetComponentInChildren<Text>(true)->text; };
    const std::string max = std::to_string(shop.MaxLevel(UpgradeKind::WalkingSpeed));
    // The number in brackets is the level on sale, not the one owned: with nothing bought and five
    // levels it reads (1/5).
    EXPECT_EQ(panel.speedLabel->text, "Walking speed " + shop.Gives(UpgradeKind::WalkingSpeed, 0) + ", next " +
                                          shop.Gives(UpgradeKind::WalkingSpeed, 1) + " (1/" + max + ")");
    EXPECT_EQ(caption(panel.speedButton), "Buy " + std::to_string(*shop.NextPrice(UpgradeKind::WalkingSpeed)));
    EXPECT_EQ(panel.roomFeeLabel->text, "Room fee: open every zone first");
    EXPECT_EQ(caption(panel.roomFeeButton), "Locked");
    // Buys carrying up to its top level with one tap each, which the wallet of 100000 has to
    // cover. The row then drops the next level and the price, and the button reads Max.
    for (int level = 0; level < shop.MaxLevel(UpgradeKind::Carrying); ++level) HeadlessGame::Tap(*host, "BuyCarryingButton");
    EXPECT_EQ(panel.carryLabel->text, "Carrying " + shop.Gives(UpgradeKind::Carrying, shop.MaxLevel(UpgradeKind::Carrying)) +
                                          ", top level");
    EXPECT_EQ(caption(panel.carryButton), "Max");
}
