// The saved records' edge cases, on the tests' in-memory store (one test on SQLite across a restart).
#include <gtest/gtest.h>

#include <limits>

#include <functional>

#include "game/save/RDataLevel.h"
#include "game/save/RDataMission.h"
#include "game/save/RDataMoney.h"
#include "game/save/RDataOpen.h"
#include "game/save/RDataStar.h"
#include "platform/memory/MemorySaveStore.h"
#include "platform/sqlite/SqliteSaveStore.h"
#include "tests/support/TempSaveDir.h"

namespace {
// The five accessors share one store, so a test can write through one and check through another or
// through the store itself. The store is declared first because members are built in that order
// and the accessors take a reference to it.
class RDataTest : public ::testing::Test {
protected:
    MemorySaveStore store;
    RDataMoney money{store};
    RDataStar star{store};
    RDataOpen open{store};
    RDataMission mission{store};
    RDataLevel level{store};
};
} // namespace

TEST_F(RDataTest, ANewStoreReturnsEveryDefault) {
    EXPECT_EQ(money.GetMoneyValue(), 50);
    EXPECT_EQ(star.GetStarValue(), 0);
    EXPECT_EQ(star.GetStarLevelValue(), 0);
    EXPECT_EQ(mission.GetMissionValue(), 0);
    EXPECT_EQ(open.GetOpenValue(7), 0);
    EXPECT_FALSE(open.GetOpenDone(7));
    EXPECT_EQ(open.GetOptionOpenValue(12345), 0);
    // The one flag here that defaults to true: an upgrade without a record counts as done, while a
    // zone without one does not.
    EXPECT_TRUE(open.GetOptionRoomUpgradeDone(12345));
    EXPECT_EQ(level.GetLevelIndex(), 0);
    EXPECT_TRUE(level.GetLevelList().empty());
    EXPECT_FALSE(store.SaveFileExists()) << "reading defaults writes nothing";
}

// These strings are the format of existing saves. Changing one would leave the old record unread,
// and the player would fall back to the default.
TEST_F(RDataTest, KeyConstantsAreThoseOfTheSavedState) {
    EXPECT_EQ(RDataMoney::RData::Money, "MONEY");
    EXPECT_EQ(RDataStar::RData::Star, "STAR");
    EXPECT_EQ(RDataStar::RData::Level, "LEVEL");
    EXPECT_EQ(RDataOpen::RData::Open, "OPEN_");
    EXPECT_EQ(RDataOpen::RData::OpenDone, "OPEN_DONE_");
    EXPECT_EQ(RDataOpen::RData::OptionOpen, "OPTION_OPEN_");
    EXPECT_EQ(RDataOpen::RData::OptionOpenDone, "OPTION_OPEN_DONE_");
    EXPECT_EQ(RDataMission::RData::Mission, "MISSION_");
    EXPECT_EQ(RDataLevel::RData::LevelIndex, "LEVEL_INDEX");
    EXPECT_EQ(RDataLevel::RData::LevelList, "LEVEL_LIST");
}

// The default counts as the starting balance although no record exists yet: 50 + 10 = 60 is what
// gets written.
TEST_F(RDataTest, TheFirstIncreaseStartsFromTheDefault) {
    money.MoneyIncrease(10);
    EXPECT_EQ(store.GetInt("MONEY", 0), 60);
}

// Spending more than the balance is not stopped at 0: 50 - 30 = 20, then 20 - 25 = -5. A caller
// that must not overspend has to check the balance itself.
TEST_F(RDataTest, MoneyIsNotClamped) {
    money.MoneyIncrease(-30);
    EXPECT_EQ(money.GetMoneyValue(), 20);
    money.MoneyIncrease(-25);
    EXPECT_EQ(money.GetMoneyValue(), -5);
}

TEST_F(RDataTest, StarAndStarLevelAddUp) {
    star.StarIncrease(3);
    star.StarIncrease(4);
    star.StarLevelIncrease(1);
    EXPECT_EQ(star.GetStarValue(), 7);
    EXPECT_EQ(star.GetStarLevelValue(), 1);
}

// Sums held at the ends of the 32-bit range, for each record an increase writes: a wallet
// near the top stays at the top instead of turning negative.
TEST_F(RDataTest, IncreasesSaturateAtTheEndsOfTheIntRange) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    struct Case {
        const char* key;
        std::function<void(int)> increase;
        int start, add, expected;
    };
    // A sum past either end stops there: kMax - 5 plus 10 gives kMax, and kMin + 5 minus 10 gives
    // kMin. The case of kMax plus -1 shows that a full wallet can still be spent from.
    const Case cases[] = {
        {"MONEY", [&](int n) { money.MoneyIncrease(n); }, kMax - 5, 10, kMax},
        {"MONEY", [&](int n) { money.MoneyIncrease(n); }, kMax, kMax, kMax},
        {"MONEY", [&](int n) { money.MoneyIncrease(n); }, kMin + 5, -10, kMin},
        {"MONEY", [&](int n) { money.MoneyIncrease(n); }, kMax, -1, kMax - 1},
        {"STAR", [&](int n) { star.StarIncrease(n); }, kMax - 1, 2, kMax},
        {"LEVEL", [&](int n) { star.StarLevelIncrease(n); }, kMax, 1, kMax},
    };
    for (const Case& c : cases) {
        // Writes the start value straight to the store, which works because the accessors read it
        // afresh on each call.
        store.SetInt(c.key, c.start);
        c.increase(c.add);
        EXPECT_EQ(store.GetInt(c.key, 0), c.expected) << c.key << " " << c.start << " + " << c.add;
    }
}

// Each call adds one to the stored number, 0 to 1 to 2. The key ends in an underscore but takes no
// id, so both calls must reach the same record.
TEST_F(RDataTest, SetMissionValueTwiceOnANewStoreLeavesTwo) {
    mission.SetMissionValue();
    mission.SetMissionValue();
    EXPECT_EQ(mission.GetMissionValue(), 2);
    EXPECT_EQ(store.GetAllKeys(), std::vector<std::string>{"MISSION_"}) << "nothing appended to the key";
}

// Id 7 is a prefix of 70, and the open and done keys share their beginning, so a lookup has to
// match the whole key.
TEST_F(RDataTest, ZoneIdsFormDistinctKeys) {
    open.SetOpenValue(100, 7);
    open.SetOpenValue(700, 70);
    open.SetOpenDone(true, 7);
    EXPECT_EQ(open.GetOpenValue(7), 100);
    EXPECT_EQ(open.GetOpenValue(70), 700);
    EXPECT_TRUE(open.GetOpenDone(7));
    EXPECT_FALSE(open.GetOpenDone(70));
    EXPECT_EQ(store.GetAllKeys(), (std::vector<std::string>{"OPEN_7", "OPEN_70", "OPEN_DONE_7"}));
}

// False is written on purpose: true is the default and would not show that the record was read. A
// negative id keeps its minus sign in the key.
TEST_F(RDataTest, OptionalUpgradeKeysCarryTheUpgradeId) {
    open.SetOptionOpenValue(1, 12345);
    open.SetOptionRoomUpgradeDone(false, 12345);
    EXPECT_EQ(open.GetOptionOpenValue(12345), 1);
    EXPECT_FALSE(open.GetOptionRoomUpgradeDone(12345));
    EXPECT_EQ(store.GetAllKeys(), (std::vector<std::string>{"OPTION_OPEN_12345", "OPTION_OPEN_DONE_12345"}));
    EXPECT_EQ(RDataOpen::Key(RDataOpen::RData::Open, -3), "OPEN_-3");
}

// One key is the beginning of the other, so both are also read from the store by name to show that
// neither write touched the other.
TEST_F(RDataTest, StarLevelAndLevelIndexAreDistinctRecords) {
    star.StarLevelIncrease(2);
    level.SetLevelIndex(9);
    EXPECT_EQ(star.GetStarLevelValue(), 2);
    EXPECT_EQ(level.GetLevelIndex(), 9);
    EXPECT_EQ(store.GetInt("LEVEL", 0), 2);
    EXPECT_EQ(store.GetInt("LEVEL_INDEX", 0), 9);
}

// The list is unsorted on purpose, so the check also proves that the order is kept.
TEST_F(RDataTest, LevelListRoundTrips) {
    level.SetLevelList({3, 1, 2});
    EXPECT_EQ(level.GetLevelList(), (std::vector<int>{3, 1, 2}));
}

TEST_F(RDataTest, EveryCallIsOneStoreAccessAndNothingIsCached) {
    int before = store.AccessCount();
    (void)money.GetMoneyValue();
    EXPECT_EQ(store.AccessCount() - before, 1);
    before = store.AccessCount();
    money.MoneyIncrease(5);
    EXPECT_EQ(store.AccessCount() - before, 2) << "one read, one write";
    store.SetInt("MONEY", 999); // someone else writes: the accessor sees it at once
    EXPECT_EQ(money.GetMoneyValue(), 999);
}

// A stored true is not converted to 1; the type mismatch gives the default of 50.
TEST_F(RDataTest, AValueOfAnotherTypeReadsAsTheDefault) {
    store.SetBool("MONEY", true);
    EXPECT_EQ(money.GetMoneyValue(), 50);
}

// The inner scope destroys the first store before the second opens the same file, so the values
// must come from disk. The balance is the default 50 plus 10.
TEST(RDataSqliteTest, RecordsSurviveARestart) {
    TempSaveDir dir;
    {
        SqliteSaveStore store(dir / "saves.db");
        RDataMoney(store).MoneyIncrease(10);
        RDataOpen(store).SetOpenDone(true, 7);
        RDataMission(store).SetMissionValue();
    }
    SqliteSaveStore store(dir / "saves.db");
    EXPECT_EQ(RDataMoney(store).GetMoneyValue(), 60);
    EXPECT_TRUE(RDataOpen(store).GetOpenDone(7));
    EXPECT_EQ(RDataMission(store).GetMissionValue(), 1);
}
