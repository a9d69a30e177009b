/*
 * Checks the editable list of saved records against the store behind it. LoadSaveData fills the
 * list, a test edits values and marks pairs, and SaveDataList writes the marked pairs and then
 * loads the list again. Edits live only in the list until that call, so an unmarked one is lost.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/save/RDataMoney.h"
#include "game/save/SaveManager.h"
#include "platform/memory/MemorySaveStore.h"

namespace {
class SaveManagerTest : public ::testing::Test {
protected:
    MemorySaveStore store;
    SaveManager manager{store};
};
} // namespace

// An empty store does not clear the list, so entries made by hand survive the load.
TEST_F(SaveManagerTest, OnAStoreThatNeverSavedTheListKeepsWhatItHad) {
    manager.saveDataList.emplace_back("HAND_MADE", SaveValue(std::int32_t{1}));
    manager.LoadSaveData();
    ASSERT_EQ(manager.saveDataList.size(), 1u);
    EXPECT_EQ(manager.saveDataList[0].key, "HAND_MADE");
}

// Once the store holds records, a load replaces the list, and the stale entry goes. The entries
// come in key order, not in the order written.
TEST_F(SaveManagerTest, LoadSaveDataListsEveryKeyWithItsValueAsStored) {
    store.SetInt("MONEY", 70);
    store.SetBool("OPEN_DONE_7", true);
    store.SetIntList("LEVEL_LIST", {1, 2});
    manager.saveDataList.emplace_back("STALE", SaveValue(std::int32_t{1}));
    manager.LoadSaveData();
    ASSERT_EQ(manager.saveDataList.size(), 3u);
    EXPECT_EQ(manager.saveDataList[0].key, "LEVEL_LIST");
    EXPECT_EQ(manager.saveDataList[0].value, SaveValue(std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(manager.saveDataList[1].key, "MONEY");
    EXPECT_EQ(manager.saveDataList[1].value, SaveValue(std::int32_t{70}));
    EXPECT_EQ(manager.saveDataList[2].value, SaveValue(true));
    for (const auto& pair : manager.saveDataList) EXPECT_FALSE(pair.isSelected);
}

// MONEY is marked, so its 500 reaches the store. STAR is edited to 9 but not marked, so the
// rebuilt list shows the stored 3 again.
TEST_F(SaveManagerTest, SaveDataListWritesOnlySelectedPairsLogsAndClearsSelections) {
    store.SetInt("MONEY", 70);
    store.SetInt("STAR", 3);
    manager.LoadSaveData();
    manager.saveDataList[0].value = SaveValue(std::int32_t{500}); // MONEY, selected
    manager.saveDataList[0].isSelected = true;
    manager.saveDataList[1].value = SaveValue(std::int32_t{9}); // STAR, edited but not selected
    LogCapture log;
    manager.SaveDataList();
    EXPECT_EQ(store.GetInt("MONEY", 0), 500);
    EXPECT_EQ(store.GetInt("STAR", 0), 3);
    EXPECT_EQ(log.Count("Data with key MONEY saved to in-memory save store"), 1);
    EXPECT_EQ(log.Lines().size(), 1u);
    ASSERT_EQ(manager.saveDataList.size(), 2u);
    for (const auto& pair : manager.saveDataList) EXPECT_FALSE(pair.isSelected);
    EXPECT_EQ(manager.saveDataList[1].value, SaveValue(std::int32_t{3})) << "the list was rebuilt from the store";
}

// The record's type follows the new value, so an int 1 can be replaced by a bool.
TEST_F(SaveManagerTest, AnUntypedWriteBackKeepsTheValuesOwnType) {
    store.SetInt("OPEN_DONE_7", 1);
    manager.LoadSaveData();
    manager.saveDataList[0].value = SaveValue(true);
    manager.saveDataList[0].isSelected = true;
    manager.SaveDataList();
    EXPECT_TRUE(store.GetBool("OPEN_DONE_7", false));
}

// The balance is 150 before the delete. Removing the record brings back the default of 50, not 0.
TEST_F(SaveManagerTest, DeletingMoneyMakesTheNextReadReturnFifty) {
    RDataMoney money(store);
    money.MoneyIncrease(100);
    manager.LoadSaveData();
    ASSERT_EQ(manager.saveDataList.size(), 1u);
    LogCapture log;
    manager.saveDataList[0].DeleteData(manager);
    EXPECT_TRUE(manager.saveDataList.empty());
    EXPECT_FALSE(store.HasKey("MONEY"));
    EXPECT_EQ(log.Count("Data with key MONEY deleted"), 1);
    EXPECT_EQ(money.GetMoneyValue(), 50);
}
