// The browser's save store: what a page wrote is there after a reload, items keep the
// text form saved pages already hold, and a damaged item costs only its own key.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "tests/platform/web/WebTestStorage.h"

namespace {
class WebSaveStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ClearWebSaveItems(); }
    void TearDown() override { ClearWebSaveItems(); }
};
} // namespace

TEST_F(WebSaveStoreTest, AReloadedPageFindsEverythingTheLastOneWrote) {
    {
        WebSaveStore page;
        page.SetInt("MONEY", 1234);
        page.SetBool("OPEN_DONE_1", true);
        page.SetIntList("LEVEL_LIST", {3, 1});
        page.SetValue("NAME", SaveValue(std::string("nurse")));
    }
    WebSaveStore reloaded; // a new page over the same storage
    EXPECT_TRUE(reloaded.SaveFileExists());
    EXPECT_EQ(reloaded.GetInt("MONEY", 50), 1234);
    EXPECT_TRUE(reloaded.GetBool("OPEN_DONE_1", false));
    EXPECT_EQ(reloaded.GetIntList("LEVEL_LIST", {}), (std::vector<std::int32_t>{3, 1}));
    EXPECT_EQ(reloaded.GetValue("NAME"), SaveValue(std::string("nurse")));
    EXPECT_EQ(reloaded.GetAllKeys(), (std::vector<std::string>{"LEVEL_LIST", "MONEY", "NAME", "OPEN_DONE_1"}));
}

TEST_F(WebSaveStoreTest, ItemsKeepTheTextFormSavedPagesHold) {
    struct Case {
        const char* item;
        SaveValue value;
    };
    const Case cases[] = {
        {"int:-30", SaveValue(std::int32_t{-30})},
        {"bool:true", SaveValue(true)},
        {"int_list:[1,2,3]", SaveValue(std::vector<std::int32_t>{1, 2, 3})},
        {"double:0.5", SaveValue(0.5)},
        {"string:\"a \\\"b\\\"\"", SaveValue(std::string("a \"b\""))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(WebSaveStore::EncodeItem(c.value), c.item);
        ASSERT_TRUE(WebStorageSet(std::string(WebSaveStore::kItemPrefix) + "K", c.item));
        WebSaveStore store;
        EXPECT_EQ(store.GetValue("K"), c.value);
    }
}

TEST_F(WebSaveStoreTest, ADamagedItemGivesTheDefaultIsKeptAsideAndIsReplacedByTheNextWrite) {
    const std::string item = std::string(WebSaveStore::kItemPrefix) + "MONEY";
    ASSERT_TRUE(WebStorageSet(item, "int:12abc"));
    WebSaveStore store;
    store.SetInt("STARS", 7);
    {
        LogCapture log;
        EXPECT_EQ(store.GetInt("MONEY", 50), 50);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find("\"MONEY\""), std::string::npos) << log.Lines()[0];
    }
    EXPECT_EQ(store.GetInt("STARS", 0), 7) << "other keys are untouched";
    EXPECT_EQ(WebStorageGet(std::string(WebSaveStore::kCorruptPrefix) + "MONEY"), "int:12abc");
    store.SetInt("MONEY", 80);
    EXPECT_EQ(store.GetInt("MONEY", 50), 80);
}

TEST_F(WebSaveStoreTest, ACommitCutShortAfterItsJournalLandsWholeAtTheNextStart) {
    {
        WebSaveStore page;
        page.SetInt("MONEY", 100);
        page.SetInt("OPEN_1", 60);
    }
    // What a tab closed inside a commit leaves: the journal stored, one item applied.
    ASSERT_TRUE(WebStorageSet(WebSaveStore::kJournal,
                              R"({"PocketClinic/MONEY":"int:40","PocketClinic/OPEN_1":"int:0","PocketClinic/OLD":null})"));
    ASSERT_TRUE(WebStorageSet("PocketClinic/MONEY", "int:40"));
    ASSERT_TRUE(WebStorageSet("PocketClinic/OLD", "int:1"));
    WebSaveStore reloaded;
    EXPECT_EQ(reloaded.GetInt("MONEY", 50), 40);
    EXPECT_EQ(reloaded.GetInt("OPEN_1", 9), 0);
    EXPECT_FALSE(reloaded.HasKey("OLD"));
    EXPECT_FALSE(WebStorageGet(WebSaveStore::kJournal).has_value());
}

// A full storage that takes the journal but refuses one of its items: the change stays
// whole in the journal, this page and a reloaded one read it, a later write of the same
// key wins over it, and once there is room it is applied and the journal goes. Before,
// the journal was removed with the item missing: half a change.
TEST_F(WebSaveStoreTest, ACommitWhoseItemTheBrowserRefusesStaysWholeInItsJournal) {
    InstallRefusingLocalStorage(0, false);
    const std::string journal = R"({"PocketClinic/MONEY":"int:40","PocketClinic/STARS":"int:5"})";
    {
        WebSaveStore page;
        page.SetInt("STARS", 3); // already stored: its new value needs no room
        // Room for the journal and nothing more, so the new MONEY item is refused.
        SetTestStorageRoom(static_cast<int>(std::string(WebSaveStore::kJournal).size() + journal.size()));
        page.BeginTransaction();
        page.SetInt("MONEY", 40);
        page.SetInt("STARS", 5);
        EXPECT_TRUE(page.CommitTransaction()) << "the change is stored whole, in the journal";
        EXPECT_EQ(WebStorageGet(WebSaveStore::kJournal), std::optional<std::string>(journal));
        EXPECT_FALSE(WebStorageGet("PocketClinic/MONEY").has_value());
        EXPECT_EQ(page.GetInt("MONEY", 0), 40);
        EXPECT_EQ(page.GetInt("STARS", 0), 5);
        EXPECT_TRUE(page.HasKey("MONEY"));
        page.SetInt("MONEY", 30); // joins the journal, or the next start would bring back 40
        EXPECT_EQ(page.GetInt("MONEY", 0), 30);
    }
    {
        WebSaveStore reloaded; // still no room
        EXPECT_EQ(reloaded.GetInt("MONEY", 0), 30);
        EXPECT_EQ(reloaded.GetInt("STARS", 0), 5);
        const std::vector<std::string> keys = reloaded.GetAllKeys();
        EXPECT_NE(std::find(keys.begin(), keys.end(), "MONEY"), keys.end());
    }
    SetTestStorageRoom(100000);
    WebSaveStore roomy;
    EXPECT_EQ(roomy.GetInt("MONEY", 0), 30);
    EXPECT_FALSE(WebStorageGet(WebSaveStore::kJournal).has_value());
    EXPECT_EQ(WebStorageGet("PocketClinic/MONEY"), std::optional<std::string>("int:30"));
    ResetTestLocalStorage();
}

TEST_F(WebSaveStoreTest, ATransactionStoresNothingBeforeItsCommit) {
    WebSaveStore page;
    page.BeginTransaction();
    page.SetInt("MONEY", 40);
    EXPECT_FALSE(WebStorageGet("PocketClinic/MONEY").has_value()) << "a tab closed now leaves nothing half done";
    EXPECT_TRUE(page.CommitTransaction());
    EXPECT_EQ(WebStorageGet("PocketClinic/MONEY"), std::optional<std::string>("int:40"));
    EXPECT_TRUE(page.Health().Saving());
}

// A browser that refuses writes still lets the page read: the save is read as it was, and the
// store's health says why nothing new is kept, in the browser's terms.
TEST(WebSaveStoreRefusals, TheSaveIsReadAndTheRefusalNamed) {
    struct Case {
        const char* what;
        int otherItems;     // another site's data already in the storage
        bool saveFirst;     // the player's save is there before the quota fills
        bool blocked;       // the page cannot reach localStorage at all
        SaveTrouble trouble;
        std::int32_t money; // read back after a write of 8000 (longer than the 70 stored, so it needs room)
    };
    const Case cases[] = {
        {"a quota filled by other data", 30, true, false, SaveTrouble::QuotaFull, 60},
        {"no room at all (private mode)", 0, false, false, SaveTrouble::PrivateMode, 50},
        {"site data blocked", 0, false, true, SaveTrouble::StorageBlocked, 8000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InstallRefusingLocalStorage(c.otherItems, c.blocked);
        if (c.saveFirst) {
            WebSaveStore before;
            before.SetInt("MONEY", 70);
        }
        if (!c.blocked) FreezeTestStorageQuota();
        LogCapture log;
        WebSaveStore page;
        EXPECT_EQ(page.GetInt("MONEY", 50), c.saveFirst ? 70 : 50) << "the save is read whenever it can be";
        EXPECT_EQ(page.Health().trouble, c.trouble) << "known when the page opens, before any write";
        if (c.saveFirst) {
            page.SetInt("MONEY", 60); // stored: it needs no more room than the 70 before it
            EXPECT_EQ(page.Health().trouble, c.trouble) << "still full for anything that needs room";
        }
        page.SetInt("MONEY", 8000);
        EXPECT_EQ(page.Health().trouble, c.trouble);
        EXPECT_EQ(page.GetInt("MONEY", 50), c.money);
        EXPECT_FALSE(page.Health().Saving());
        EXPECT_TRUE(log.Contains(std::string(SaveTroubleText(c.trouble)))) << "the log gives the same reason";
    }
    ResetTestLocalStorage();
}
