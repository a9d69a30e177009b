// Every save-store back-end keeps the same promises; each test runs once per back-end.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <memory>

#include "engine/core/Log.h"
#include "platform/SaveTransaction.h"
#include "tests/platform/SaveStoreBackends.h"

namespace {
// Gives each test instance a new folder and a new store from the back-end under test, which
// GetParam returns.
class SaveStoreContractTest : public ::testing::TestWithParam<SaveStoreBackend> {
protected:
    void SetUp() override { store = GetParam().make(folder); }

    // Declared before the store, so it is destroyed after it: a store with files in the folder
    // goes first.
    TempSaveDir folder;
    std::unique_ptr<ISaveStore> store;
};
} // namespace

// ValuesIn copies the list, and the lambda puts the back-end's name in the test name; gtest wants
// these names unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Backends, SaveStoreContractTest, ::testing::ValuesIn(SaveStoreBackends()),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_P(SaveStoreContractTest, NewStoreHoldsNothingAndReturnsDefaults) {
    LogCapture log;
    EXPECT_FALSE(store->SaveFileExists());
    EXPECT_TRUE(store->GetAllKeys().empty());
    EXPECT_FALSE(store->HasKey("MONEY"));
    // The defaults from here on differ from zero, false and empty, so a store that returned a bare
    // zero value would be caught.
    EXPECT_EQ(store->GetInt("MONEY", 50), 50);
    EXPECT_TRUE(store->GetBool("OPTION_OPEN_DONE_1", true));
    EXPECT_EQ(store->GetIntList("LEVEL_LIST", {4, 5}), (std::vector<std::int32_t>{4, 5}));
    EXPECT_FALSE(store->GetValue("MONEY").has_value());
    EXPECT_TRUE(log.Lines().empty()) << "an absent key is normal, not worth a log line";
    EXPECT_FALSE(store->SaveFileExists()) << "reads must not create the save file";
}

TEST_P(SaveStoreContractTest, TypedValuesRoundTrip) {
    // The two ends of the int32 range show up narrowing or a lost sign on the way through the
    // storage.
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    store->SetInt("A", -5);
    store->SetInt("MIN", kMin);
    store->SetInt("MAX", kMax);
    store->SetBool("B", true);
    store->SetBool("F", false);
    store->SetIntList("L", {1, -2, kMax});
    store->SetIntList("EMPTY", {});
    EXPECT_EQ(store->GetInt("A", 0), -5);
    EXPECT_EQ(store->GetInt("MIN", 0), kMin);
    EXPECT_EQ(store->GetInt("MAX", 0), kMax);
    EXPECT_TRUE(store->GetBool("B", false));
    EXPECT_FALSE(store->GetBool("F", true));
    EXPECT_EQ(store->GetIntList("L", {}), (std::vector<std::int32_t>{1, -2, kMax}));
    // The default {9} tells a stored empty list from an absent key, which would read as {9}.
    EXPECT_EQ(store->GetIntList("EMPTY", {9}), std::vector<std::int32_t>{});
    EXPECT_TRUE(store->SaveFileExists());
}

TEST_P(SaveStoreContractTest, UntypedValueKeepsItsOwnType) {
    const std::vector<std::pair<std::string, SaveValue>> values = {
        {"int", SaveValue(std::int32_t{7})},
        {"bool", SaveValue(true)},
        {"list", SaveValue(std::vector<std::int32_t>{3, 2, 1})},
        {"double", SaveValue(1.25)},
        {"string", SaveValue(std::string("Gemüse \"quoted\""))},
        {"empty string", SaveValue(std::string())},
    };
    for (const auto& [key, value] : values) store->SetValue(key, value);
    for (const auto& [key, value] : values) {
        auto loaded = store->GetValue(key);
        ASSERT_TRUE(loaded.has_value()) << key;
        EXPECT_EQ(*loaded, value) << key;
        EXPECT_EQ(TypeOf(*loaded), TypeOf(value)) << key;
    }
    EXPECT_EQ(store->GetInt("int", 0), 7) << "an untyped int is an int for typed reads too";
}

// A store answers the reads that follow its own writes from what it wrote; that answer must
// be what the storage itself holds, so the next start of the game reads the very same, odd
// values (ones the storage cannot hold as written) and values replaced by another type included.
TEST_P(SaveStoreContractTest, WhatAStoreReadsBackOfItsOwnWritesIsWhatItsNextStartReads) {
    if (!GetParam().reopen) GTEST_SKIP() << "its values die with the store";
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // Order matters: MONEY and TYPE are written twice, and the later write must win, as 51 and as
    // {3, 4}.
    const std::vector<std::pair<std::string, SaveValue>> writes = {
        {"MONEY", SaveValue(std::int32_t{50})},
        {"MONEY", SaveValue(std::int32_t{51})}, // the second write of a key
        {"MIN", SaveValue(std::numeric_limits<std::int32_t>::min())},
        {"FLAG", SaveValue(false)},
        {"LIST", SaveValue(std::vector<std::int32_t>{})},
        {"TEXT", SaveValue(std::string("Gemüse \"quoted\"\n"))},
        {"REAL", SaveValue(0.1)},
        {"NEGATIVE_ZERO", SaveValue(-0.0)},
        {"NAN", SaveValue(kNaN)},
        {"INFINITE", SaveValue(kInf)},
        {"TYPE", SaveValue(std::int32_t{3})},
        {"TYPE", SaveValue(std::vector<std::int32_t>{3, 4})}, // replaced by another type
    };
    LogCapture log; // the NaN and the infinity may not be storable as they are
    // Holds answers in the order they were given; nullopt means the store reported no value, which
    // is allowed as long as the next start reports none too.
    std::vector<std::pair<std::string, std::optional<SaveValue>>> readBack;
    for (const auto& [key, value] : writes) {
        store->SetValue(key, value);
        readBack.emplace_back(key, store->GetValue(key));
    }
    {
        SaveTransaction change(*store);
        store->SetInt("IN_CHANGE", 9);
        store->SetBool("FLAG", true);
        // The first store is asked for IN_CHANGE just this once, while the change is still
        // pending, so the comparison below sets a pending answer against what was committed.
        readBack.emplace_back("IN_CHANGE", store->GetValue("IN_CHANGE"));
        EXPECT_TRUE(change.Commit());
    }
    readBack.emplace_back("FLAG", store->GetValue("FLAG"));
    // Kept answers after every write, not only the one just made.
    for (const auto& [key, value] : writes) readBack.emplace_back(key, store->GetValue(key));
    // The first store must be gone before the second opens over the same folder, as it would be
    // after the game has quit.
    store.reset();
    const std::unique_ptr<ISaveStore> next = GetParam().reopen(folder);
    std::map<std::string, std::optional<SaveValue>> lastRead;
    // Later answers overwrite earlier ones: FLAG is recorded as false, then as true after the
    // commit, and true is what the next start must give.
    for (const auto& [key, value] : readBack) lastRead[key] = value;
    for (const auto& [key, value] : lastRead) {
        const std::optional<SaveValue> reread = next->GetValue(key);
        ASSERT_EQ(reread.has_value(), value.has_value()) << key;
        if (!value) continue;
        EXPECT_EQ(TypeOf(*reread), TypeOf(*value)) << key;
        if (const double* real = std::get_if<double>(&*value)) {
            const double again = std::get<double>(*reread);
            // NaN is unequal to itself, so the equality check at the end of the loop would fail
            // even on a correct round trip.
            if (std::isnan(*real)) {
                EXPECT_TRUE(std::isnan(again)) << key;
                continue;
            }
            // -0.0 == 0.0 holds, so equality alone would miss a lost sign.
            EXPECT_EQ(std::signbit(again), std::signbit(*real)) << key;
        }
        EXPECT_EQ(*reread, *value) << key;
    }
    EXPECT_EQ(lastRead["MONEY"], SaveValue(std::int32_t{51}));
    EXPECT_EQ(lastRead["IN_CHANGE"], SaveValue(std::int32_t{9}));
    EXPECT_EQ(lastRead["FLAG"], SaveValue(true));
}

TEST_P(SaveStoreContractTest, WriteReplacesEarlierValueOfAnyType) {
    store->SetInt("K", 3);
    store->SetInt("K", 4);
    EXPECT_EQ(store->GetInt("K", 0), 4);
    store->SetBool("K", true);
    EXPECT_TRUE(store->GetBool("K", false));
    // Two ints and a bool went to the same key; a store that filed values by type would list K
    // twice.
    EXPECT_EQ(store->GetAllKeys().size(), 1u);
}

TEST_P(SaveStoreContractTest, ReadOfAnotherTypeGivesDefaultAndOneLogLineNamingTheKey) {
    store->SetBool("OPEN_DONE_7", true);
    // Capturing starts after the write, so the counts below belong to the reads alone.
    LogCapture log;
    EXPECT_EQ(store->GetInt("OPEN_DONE_7", 42), 42);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("\"OPEN_DONE_7\""));
    EXPECT_TRUE(log.Contains("42"));
    // Cleared so that the second mismatched read is counted from zero; it must log a line of its
    // own.
    log.Clear();
    EXPECT_EQ(store->GetIntList("OPEN_DONE_7", {1}), std::vector<std::int32_t>{1});
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(store->GetBool("OPEN_DONE_7", false)) << "the stored value is untouched";
}

TEST_P(SaveStoreContractTest, ListsEveryKeySortedAndDeletes) {
    store->SetInt("STAR", 1);
    store->SetInt("MONEY", 2);
    store->SetBool("OPEN_DONE_7", true);
    store->SetInt("OPEN_7", 3);
    // Sorted by bytes: OPEN_7 precedes OPEN_DONE_7 because '7' is 0x37 and 'D' is 0x44.
    EXPECT_EQ(store->GetAllKeys(), (std::vector<std::string>{"MONEY", "OPEN_7", "OPEN_DONE_7", "STAR"}));
    EXPECT_TRUE(store->HasKey("OPEN_7"));
    store->DeleteKey("OPEN_7");
    // Deleting a key that was not stored must change nothing: the list below is short of OPEN_7
    // alone.
    store->DeleteKey("NEVER_THERE");
    EXPECT_FALSE(store->HasKey("OPEN_7"));
    EXPECT_EQ(store->GetInt("OPEN_7", 0), 0);
    EXPECT_EQ(store->GetAllKeys(), (std::vector<std::string>{"MONEY", "OPEN_DONE_7", "STAR"}));
}

// A store emptied by deletes differs from one that was not written to: SaveFileExists stays true
// here, while a new store reports false.
TEST_P(SaveStoreContractTest, SaveFileStaysAfterEveryKeyIsDeleted) {
    store->SetInt("MONEY", 1);
    store->DeleteKey("MONEY");
    EXPECT_TRUE(store->GetAllKeys().empty());
    EXPECT_TRUE(store->SaveFileExists());
}

// The keys are chosen to collide under sloppy matching: OPEN_7 is a prefix of OPEN_70, open_7
// differs by case alone, and the empty text is a key like the others.
TEST_P(SaveStoreContractTest, KeysAreExactBytes) {
    store->SetInt("OPEN_7", 1);
    store->SetInt("OPEN_70", 2);
    store->SetInt("open_7", 3);
    store->SetInt("", 4);
    EXPECT_EQ(store->GetInt("OPEN_7", 0), 1);
    EXPECT_EQ(store->GetInt("OPEN_70", 0), 2);
    EXPECT_EQ(store->GetInt("open_7", 0), 3);
    EXPECT_EQ(store->GetInt("", 0), 4);
}

// Takes 60 from both keys: MONEY goes from 100 to 40 and OPEN_1 from 60 to 0, and the two must
// land together.
TEST_P(SaveStoreContractTest, ATransactionLandsWholeAtCommitAndReadsSeeItsWrites) {
    store->SetInt("MONEY", 100);
    store->SetInt("OPEN_1", 60);
    {
        SaveTransaction payment(*store);
        store->SetInt("MONEY", 40);
        store->SetInt("OPEN_1", 0);
        // OLD was not stored; deleting it must not make the commit fail.
        store->DeleteKey("OLD");
        store->SetBool("OPEN_PENDING_1", true);
        EXPECT_EQ(store->GetInt("MONEY", 50), 40) << "reads inside see the pending writes";
        EXPECT_TRUE(store->HasKey("OPEN_PENDING_1"));
        EXPECT_EQ(store->GetAllKeys(), (std::vector<std::string>{"MONEY", "OPEN_1", "OPEN_PENDING_1"}));
        EXPECT_TRUE(payment.Commit());
    }
    EXPECT_EQ(store->GetInt("MONEY", 50), 40);
    EXPECT_EQ(store->GetInt("OPEN_1", 99), 0);
    EXPECT_TRUE(store->GetBool("OPEN_PENDING_1", false));
    EXPECT_TRUE(store->Health().Saving());
    EXPECT_EQ(store->Health().writeFailures, 0);
}

TEST_P(SaveStoreContractTest, ATransactionLeftWithoutCommitLeavesNothing) {
    store->SetInt("MONEY", 100);
    store->SetInt("OLD", 1);
    {
        // Commit is not called, so the end of the block rolls back a replaced value, a new key and
        // a deletion.
        SaveTransaction payment(*store);
        store->SetInt("MONEY", 40);
        store->SetInt("OPEN_1", 0);
        store->DeleteKey("OLD");
    }
    EXPECT_EQ(store->GetInt("MONEY", 50), 100);
    EXPECT_FALSE(store->HasKey("OPEN_1"));
    EXPECT_EQ(store->GetInt("OLD", 0), 1);
}

// Nesting in three cases: inner committed and outer dropped, inner dropped and outer committed,
// both committed. Only the last one stores anything; in the second, Commit on the outer one
// returns false.
TEST_P(SaveStoreContractTest, AnInnerTransactionJoinsTheOuterOne) {
    {
        SaveTransaction outer(*store);
        store->SetInt("STAR", 5);
        {
            SaveTransaction inner(*store);
            store->SetInt("MISSION_", 3);
            EXPECT_TRUE(inner.Commit()) << "an inner commit only closes its level";
        }
        // Nothing of either is decided yet: the outer one drops both.
    }
    EXPECT_FALSE(store->HasKey("STAR"));
    EXPECT_FALSE(store->HasKey("MISSION_"));

    {
        SaveTransaction outer(*store);
        store->SetInt("STAR", 5);
        { SaveTransaction inner(*store); } // rolled back: the whole change is doomed
        EXPECT_FALSE(outer.Commit());
    }
    EXPECT_FALSE(store->HasKey("STAR"));

    {
        SaveTransaction outer(*store);
        store->SetInt("STAR", 5);
        {
            SaveTransaction inner(*store);
            store->SetInt("MISSION_", 3);
            EXPECT_TRUE(inner.Commit());
        }
        EXPECT_TRUE(outer.Commit());
    }
    EXPECT_EQ(store->GetInt("STAR", 0), 5);
    EXPECT_EQ(store->GetInt("MISSION_", 0), 3);
}

// Every back-end keeps the reads it has answered; none may outlast a change that was dropped.
TEST_P(SaveStoreContractTest, ReadsMadeBeforeAndDuringADroppedChangeAnswerWhatTheStoreHolds) {
    store->SetInt("MONEY", 100);
    store->SetInt("OLD", 1);
    // Read before the change on purpose, so that a back-end that keeps answers holds both a value
    // and an absence that the change will contradict.
    EXPECT_EQ(store->GetInt("MONEY", 50), 100);
    EXPECT_FALSE(store->HasKey("OPEN_1"));
    for (const bool doomed : {false, true}) {
        SCOPED_TRACE(doomed ? "an inner rollback dooms it" : "left without a commit");
        {
            SaveTransaction payment(*store);
            store->SetInt("MONEY", 40);
            store->SetInt("OPEN_1", 0);
            store->DeleteKey("OLD");
            EXPECT_EQ(store->GetInt("MONEY", 50), 40);
            EXPECT_TRUE(store->HasKey("OPEN_1"));
            EXPECT_EQ(store->GetInt("OLD", 0), 0);
            // The empty inner transaction rolls back as it is destroyed, so the outer Commit must
            // refuse and the pending writes are dropped.
            if (doomed) {
                { SaveTransaction inner(*store); }
                EXPECT_FALSE(payment.Commit());
            }
        }
        EXPECT_EQ(store->GetInt("MONEY", 50), 100);
        EXPECT_FALSE(store->HasKey("OPEN_1"));
        // Reads 9, the default; an answer kept from the dropped change would give 0.
        EXPECT_EQ(store->GetInt("OPEN_1", 9), 9);
        EXPECT_EQ(store->GetInt("OLD", 0), 1);
        EXPECT_TRUE(store->HasKey("OLD"));
    }
}
