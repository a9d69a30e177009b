/*
 * Checks the number format of the labels, the wallet's money and stars, the icon flights, the
 * projection to the screen and the goals per star level. Saved values and labels change within the
 * collecting call, while the star bar and the icons take time, so tests run the world before they
 * check those. A test that needs saved stars writes them before MakeWallet, because a new wallet
 * shows the stored state at once.
 */
#include <algorithm>
#include <cmath>

#include "game/economy/GlobalFunctions.h"
#include "tests/game/economy/EconomyFixture.h"

// The digit after the point is cut and not rounded: 1999 reads 1.9 K. K is the largest unit, so a
// million is 1000 K, and negative numbers are not shortened at all.
TEST(FormatNumberOrMaxTest, CompactsThousandsWithOneTruncatedDigit) {
    struct Case {
        int value;
        const char* expected;
    };
    // No trailing ".0": a price of 1050 reads "1 K", as 1000 does beside it.
    const Case cases[] = {{999, "999"},      {1000, "1 K"},     {1001, "1 K"},       {1050, "1 K"},    {1099, "1 K"},
                          {1100, "1.1 K"},   {1999, "1.9 K"},   {10100, "10.1 K"},   {12345, "12.3 K"},
                          {1000000, "1000 K"}, {-2500, "-2500"}, {0, "0"}};
    for (const Case& c : cases) EXPECT_EQ(GlobalFunctions::FormatNumberOrMax(c.value), c.expected) << c.value;
}

TEST(FormatNumberOrMaxTest, ParsesTextAndReadsAnythingElseAsZeroK) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Spaces around the number and a leading plus are accepted. 99999999999 does not fit an int
    // and counts as unreadable. The fallback "0K" has no space, unlike "1 K".
    const Case cases[] = {{"2500", "2.5 K"}, {" -7 ", "-7"}, {"+1000", "1 K"},      {"abc", "0K"},
                          {"", "0K"},        {"12.5", "0K"}, {"99999999999", "0K"}, {"--1", "0K"}};
    for (const Case& c : cases)
        EXPECT_EQ(GlobalFunctions::FormatNumberOrMax(std::string_view(c.text)), c.expected) << c.text;
}

TEST_F(EconomyTest, NewPlayerSeesFiftyMoneyZeroStarsOverTheFirstGoalAndLevelOne) {
    MakeWallet();
    EXPECT_EQ(moneyText->text, "50");
    EXPECT_EQ(starText->text, "0/30");
    // The saved level counts from 0 and the label from 1.
    EXPECT_EQ(starLevelText->text, "1");
    EXPECT_FLOAT_EQ(starBar->FillAmount(), 0.0f);
}

// The wallet label goes through one format at every update: in play, after a restart
// and when a coin icon lands, the same balance reads the same.
TEST_F(EconomyTest, TheWalletReadsTheSameInPlayAfterARestartAndWhenACoinLands) {
    // 50 + 1450 = 1500, shown as 1.5 K.
    MakeWallet().CollectEarnWithoutUI(1450);
    EXPECT_EQ(moneyText->text, "1.5 K");
    EXPECT_EQ(money.GetMoneyValue(), 1500);
    // Calling Init again plays the restart: the label has to be rebuilt from the saved balance.
    wallet->Init();
    EXPECT_EQ(moneyText->text, "1.5 K");
    GameObject* item = world.GetScene().CreateGameObject("Item");
    wallet->CollectEarnWithUI(item->GetTransform());
    RunSeconds(wallet->collectDuration + 0.1);
    EXPECT_EQ(moneyText->text, "1.5 K"); // the icon's arrival shows the balance again
}

TEST_F(EconomyTest, PaymentLeavesTheWallet) {
    MakeWallet().DropMoneyWithAnimation(50);
    EXPECT_EQ(money.GetMoneyValue(), 0);
    EXPECT_EQ(moneyText->text, "0");
}

TEST_F(EconomyTest, StarGainCompletesOneLevelAtATimeAndFillsAgainstTheNextGoal) {
    // 28 + 5 = 33 passes the goal of 30, so the saved level becomes 1 and the label 2. The stars
    // are not spent by the level: the count stays 33 and is now measured against 60.
    star.StarIncrease(28);
    MakeWallet().CollectStar(5);
    EXPECT_EQ(star.GetStarValue(), 33);
    EXPECT_EQ(star.GetStarLevelValue(), 1);
    EXPECT_EQ(starText->text, "33/60");
    EXPECT_EQ(starLevelText->text, "2");
    RunSeconds(2.0 * CollectionUpdater::StarBarSeconds + 0.1); // the bar eases through the level it completed
    EXPECT_FLOAT_EQ(starBar->FillAmount(), 33.0f / 60.0f);

    wallet->CollectStar(100); // passes 60 and 90 at once
    // One gain raises the level by one at most. 133 is beyond both 60 and 90, yet the level goes
    // from 1 to 2 and the label shows 133 over 90.
    EXPECT_EQ(star.GetStarLevelValue(), 2);
    EXPECT_EQ(starText->text, "133/90");
}

TEST_F(EconomyTest, PastTheEndOfTheTableTheLastGoalStaysAndTheLevelStillRises) {
    star.StarIncrease(95);
    // Saved level 3 is an index beyond the entries 0 to 2. The fixture's table sets no growth past
    // its end, so the goal stays 90.
    star.StarLevelIncrease(3); // one past the three entries
    MakeWallet();
    EXPECT_EQ(starText->text, "95/90");
    EXPECT_EQ(starLevelText->text, "4");
    wallet->CollectStar(1);
    EXPECT_EQ(star.GetStarLevelValue(), 4);
    EXPECT_EQ(starText->text, "96/90");
    EXPECT_EQ(starLevelText->text, "5");
    RunSeconds(2.0 * CollectionUpdater::StarBarSeconds + 0.1);
    // 96 of 90 would be more than full; the fill stops at 1.
    EXPECT_FLOAT_EQ(starBar->FillAmount(), 1.0f);
}

// The bar eases to each gain instead of jumping: it rises steadily and settles on the share;
// a gain that completes a level runs to full first and starts the next one from empty.
TEST_F(EconomyTest, TheStarBarEasesToEachGainAndThroughFullWhenALevelIsDone) {
    struct Case {
        const char* what;
        int before, gain;
        bool levelUp;
        float end;
    };
    // 6 + 9 = 15 stays below 30, so the bar ends at 15/30. 24 + 12 = 36 passes 30, so it ends at
    // 36/60.
    const Case cases[] = {{"within a level", 6, 9, false, 15.0f / 30.0f}, {"through a level", 24, 12, true, 36.0f / 60.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The store is shared by the cases, so both lines move it to the wanted start by the
        // difference: the second case finds 15 stars and adds 24 - 15 = 9.
        star.StarIncrease(c.before - star.GetStarValue());
        star.StarLevelIncrease(-star.GetStarLevelValue());
        MakeWallet();
        const float start = starBar->FillAmount();
        EXPECT_FLOAT_EQ(start, static_cast<float>(c.before) / 30.0f) << "a start shows the saved share at once";
        wallet->CollectStar(c.gain);
        EXPECT_FLOAT_EQ(starBar->FillAmount(), start) << "the gain has not jumped";
        float last = start, highest = start;
        bool fell = false, rose = false;
        for (int frame = 0; frame < 90; ++frame) {
            RunSeconds(kFrame);
            const float now = starBar->FillAmount();
            // The margin of 1e-4 keeps rounding noise from counting as a movement.
            fell = fell || now < last - 1e-4f;
            rose = rose || now > last + 1e-4f;
            highest = std::max(highest, now);
            last = now;
        }
        EXPECT_TRUE(rose);
        EXPECT_EQ(fell, c.levelUp) << "only a completed level empties the bar";
        if (c.levelUp) {
            // The bar is sampled once per frame and may be full between two samples, hence 0.99
            // and not 1.
            EXPECT_GT(highest, 0.99f) << "the completed level fills up";
        }
        EXPECT_FLOAT_EQ(starBar->FillAmount(), c.end);
    }
}

TEST_F(EconomyTest, CoinFlightReturnsItsIconAndLeavesTheBalance) {
    MakeWallet();
    GameObject* item = world.GetScene().CreateGameObject("Item");
    wallet->CollectEarnWithUI(item->GetTransform());
    EXPECT_EQ(pools.Pool(PoolsEnum::CoinUI)->SpawnedCount(), 1);
    RunSeconds(wallet->collectDuration + 0.1);
    EXPECT_EQ(pools.Pool(PoolsEnum::CoinUI)->SpawnedCount(), 0);
    EXPECT_EQ(money.GetMoneyValue(), 50);
    EXPECT_EQ(moneyText->text, "50");
}

TEST_F(EconomyTest, MainCameraProjectorPutsWhatTheCameraFacesAtTheScreenCentre) {
    // Made before the camera exists, so the projector has to look the camera up when it is asked
    // to project.
    MainCameraProjector projector(world);
    GameObject* camera = world.GetScene().CreateGameObject("Camera");
    camera->SetTag("MainCamera");
    camera->GetTransform().SetPosition(Vector3(0, 10, -10));
    // The camera is not turned and the point lies straight ahead of it along +z at the same
    // height, so it lands on the centre, 540 by 960.
    const Vector2 centre = projector.WorldToScreen(Vector3(0, 10, 0));
    EXPECT_NEAR(centre.x, 540.0f, 0.01f);
    EXPECT_NEAR(centre.y, 960.0f, 0.01f);
    const Vector2 right = projector.WorldToScreen(Vector3(1, 10, 0));
    // A point further along +x has to appear further right, which would fail if the view were
    // mirrored.
    EXPECT_GT(right.x, 540.0f);
}

TEST(StarGoals, PastTheTableEachLevelAsksMoreThanTheOneBefore) {
    StarDataSO table;
    table.starList = {StarInformation{30}, StarInformation{60}, StarInformation{90}};
    table.starsPastTable = 20;
    table.growthPastTable = 5;
    struct Case {
        int level, goal;
    };
    // Past the table the step starts at 20 and grows by 5 per level: 90 + 20 = 110, 110 + 25 =
    // 135, 135 + 30 = 165. A level below 0 reads the first goal, and at level 100000 the sum would
    // exceed an int, so the goal stops at the largest one.
    const Case cases[] = {{-1, 30}, {0, 30}, {2, 90}, {3, 110}, {4, 135}, {5, 165}, {100000, 2147483647}};
    for (const Case& c : cases) EXPECT_EQ(table.GoalForLevel(c.level), c.goal) << "level " << c.level;
}
