/*
 * Checks how payments are laid into the pile cell by cell and how touching the pile turns the
 * notes into money. A test pays with SpawnMoney, runs the world for PlaceTime so that the notes
 * are placed and landed, then reads the pile's children and its next free cell. Collecting is
 * started by calling OnTriggerEnter directly: the wallet rises within that call, while the notes
 * need up to animationTimeMax to reach the player. A new wallet holds 50, so expected balances are
 * 50 plus notes times the note value.
 */
#include <tuple>

#include "engine/core/Log.h"
#include "game/economy/MoneySpawner.h"
#include "game/economy/PlayerTakeMoney.h"
#include "tests/game/economy/EconomyFixture.h"

namespace {
class MoneyStackTest : public EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        // The wallet has to exist before the taker is constructed below, which is given the
        // pointer as it stands then.
        MakeWallet();
        GameObject* pileObject = world.GetScene().CreateGameObject("Pile");
        pileObject->SetTag(Tags::MONEYSTACK);
        pileCollider = pileObject->AddComponent<SphereCollider>();
        pileCollider->isTrigger = true;
        pile = pileObject->AddComponent<MoneySpawner>();
        pile->Construct(&pools);
        GameObject* player = world.GetScene().CreateGameObject("Player");
        player->SetTag(Tags::PLAYER);
        taker = player->AddComponent<PlayerTakeMoney>();
        taker->Construct(pile, wallet);
    }
    // The cell the next note will take, as layer, row and place in the row: i goes up along y, j
    // along x and k along z.
    [[nodiscard]] std::tuple<int, int, int> Next() const { return {pile->iOld, pile->jOld, pile->kOld}; }
    // Seconds for n notes to be placed and to land.
    [[nodiscard]] double PlaceTime(int n) const { return static_cast<double>(n) * pile->delayBetweenSpawns + pile->animationTime + 0.1; }

    MoneySpawner* pile = nullptr;
    SphereCollider* pileCollider = nullptr;
    PlayerTakeMoney* taker = nullptr;
};
} // namespace

TEST_F(MoneyStackTest, SixNotesFillARowAlongZThenTwoCellsOfTheNextAndTheNextPaymentContinues) {
    pile->SpawnMoney(6);
    RunSeconds(PlaceTime(6));
    EXPECT_EQ(pile->GetTransform().ChildCount(), 6);
    // Four notes fill row j = 0, two more take k = 0 and k = 1 of row j = 1, so k = 2 is next.
    EXPECT_EQ(Next(), std::make_tuple(0, 1, 2));
    const Vector3 cell = pile->GetTransform().GetChild(5)->Position();
    EXPECT_NEAR(cell.x, 1.5f, 1e-4f); // j = 1
    EXPECT_NEAR(cell.y, 2.0f, 1e-4f); // i = 0, landing 2 m up
    EXPECT_NEAR(cell.z, 1.5f, 1e-4f); // k = 1
    pile->SpawnMoney(1);
    RunSeconds(PlaceTime(1));
    // The new payment goes on at k = 2, and with cells 1.5 apart that is z = 3.0.
    EXPECT_NEAR(pile->GetTransform().GetChild(6)->Position().z, 3.0f, 1e-4f);
}

TEST_F(MoneyStackTest, ExactlyOneRowLeavesTheNextRowsFirstCell) {
    pile->SpawnMoney(4);
    RunSeconds(PlaceTime(4));
    // The carry to the next row happens as soon as the row is full: (0, 1, 0) and not (0, 0, 4).
    EXPECT_EQ(Next(), std::make_tuple(0, 1, 0));
}

TEST_F(MoneyStackTest, AnOverflowFillsTheGridLogsResetOnceAndRefusesLaterPayments) {
    LogCapture log;
    pile->SpawnMoney(70);
    // The grid holds 64 notes, so waiting for 64 is enough; the other six of the 70 are not
    // placed.
    RunSeconds(PlaceTime(64));
    EXPECT_EQ(pile->GetTransform().ChildCount(), 64);
    EXPECT_EQ(log.Count("Reset"), 1);
    // A full grid sets isDone, and the payment of 3 that follows is refused without a second
    // "Reset" line.
    EXPECT_TRUE(pile->isDone);
    pile->SpawnMoney(3);
    RunSeconds(PlaceTime(3));
    EXPECT_EQ(pile->GetTransform().ChildCount(), 64);
    EXPECT_EQ(log.Count("Reset"), 1);
}

TEST_F(MoneyStackTest, NoNotesStartNothing) {
    for (int notes : {0, -3}) {
        pile->SpawnMoney(notes);
        // The handle stays invalid, so no routine was started at all, not merely one that ended at
        // once.
        EXPECT_FALSE(pile->spawnRoutine.Valid()) << notes;
    }
    EXPECT_EQ(pools.Spawned(PoolsEnum::MoneyStatic), 0);
}

TEST_F(MoneyStackTest, APaymentDuringAnotherWaitsItsTurnSoNoCellIsUsedTwice) {
    pile->SpawnMoney(3);
    RunSeconds(0.05);
    pile->SpawnMoney(3);
    // Counts the payments still waiting, without the one being placed: two were made, one waits.
    EXPECT_EQ(pile->PendingPayments(), 1);
    RunSeconds(PlaceTime(6));
    ASSERT_EQ(pile->GetTransform().ChildCount(), 6);
    EXPECT_EQ(Next(), std::make_tuple(0, 1, 2));
    // Compares all 15 pairs of the six notes. Neighbouring cells are 1.5 apart, so a distance of
    // 1.0 or less means two notes share a cell.
    for (int a = 0; a < 6; ++a)
        for (int b = a + 1; b < 6; ++b)
            EXPECT_GT(glm::length(pile->GetTransform().GetChild(a)->Position() -
                                  pile->GetTransform().GetChild(b)->Position()),
                      1.0f);
}

TEST_F(MoneyStackTest, WalkingIntoThePileCreditsEveryNoteAtContactThenResetsIt) {
    pile->SpawnMoney(10);
    RunSeconds(PlaceTime(10));
    ASSERT_EQ(pile->GetTransform().ChildCount(), 10);
    taker->moneyValue = 5;
    taker->OnTriggerEnter(*pileCollider);
    // 50 + 10 notes × 5 = 100, checked before any frame has run.
    EXPECT_EQ(money.GetMoneyValue(), 100);
    EXPECT_EQ(haptics.LightImpactCount(), 1);
    // isDone stays set while the notes fly to the player and is cleared by the reset checked
    // below.
    EXPECT_TRUE(pile->isDone);
    RunSeconds(taker->animationTimeMax + 0.1);
    EXPECT_EQ(pile->GetTransform().ChildCount(), 0);
    EXPECT_EQ(pools.Pool(PoolsEnum::MoneyStatic)->SpawnedCount(), 0);
    EXPECT_FALSE(pile->isDone);
    EXPECT_EQ(Next(), std::make_tuple(0, 0, 0));
}

// The wallet is credited at contact; as the notes land on the nurse, coin icons fly to it
// so the eye follows the money to its counter: a stream, one at most every few frames.
TEST_F(MoneyStackTest, LandingNotesSendCoinIconsToTheWalletAsAStream) {
    pile->SpawnMoney(10);
    RunSeconds(PlaceTime(10));
    taker->OnTriggerEnter(*pileCollider);
    EXPECT_EQ(pools.Spawned(PoolsEnum::CoinUI), 0) << "no icon before a note lands";
    RunSeconds(taker->animationTimeMax + 0.1);
    const int icons = pools.Spawned(PoolsEnum::CoinUI);
    EXPECT_GE(icons, 1);
    const double landingSpan = taker->animationTimeMax - taker->animationTimeMin;
    // The span divided by the gap gives the icons that fit, and the 2 allows for the first icon
    // and for rounding. A span of 0.35 s with a gap of 0.1 s would allow 3 + 2 = 5.
    EXPECT_LE(icons, static_cast<int>(landingSpan / PlayerTakeMoney::CoinIconGapSeconds) + 2) << "ten notes, no clump";
    EXPECT_EQ(money.GetMoneyValue(), 50 + 10 * taker->moneyValue) << "the icons carry no money";
}

TEST_F(MoneyStackTest, CollectingCutsOffThePaymentBeingPlaced) {
    pile->SpawnMoney(8);
    RunSeconds(0.35 + pile->animationTime); // a few notes have landed
    // Read before the contact, because the credit follows what lies in the pile at that moment and
    // not the eight notes paid.
    const int landed = pile->GetTransform().ChildCount();
    ASSERT_GT(landed, 0);
    taker->OnTriggerEnter(*pileCollider);
    EXPECT_EQ(money.GetMoneyValue(), 50 + landed * taker->moneyValue);
    // If the routine went on, it would add notes to a pile that is being emptied.
    EXPECT_FALSE(pile->IsRunning(pile->spawnRoutine));
}

TEST_F(MoneyStackTest, AnEmptyPileCreditsNothingAndPlaysNoPulse) {
    taker->OnTriggerEnter(*pileCollider);
    EXPECT_EQ(money.GetMoneyValue(), 50);
    EXPECT_EQ(haptics.LightImpactCount(), 0);
}

TEST_F(MoneyStackTest, RemoteNoteValueIsAppliedAndANonNumberKeepsTheOldOne) {
    LogCapture log;
    taker->ApplyRemoteMoneyValue("7");
    EXPECT_EQ(taker->moneyValue, 7);
    EXPECT_EQ(log.Count("7"), 1);
    taker->ApplyRemoteMoneyValue("seven");
    EXPECT_EQ(taker->moneyValue, 7);
    EXPECT_TRUE(log.Contains("remote \"moneyValue\" is \"seven\", which is not a whole number"));
}
