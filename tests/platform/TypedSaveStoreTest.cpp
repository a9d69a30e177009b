// The reads a save store keeps: a key read again costs no trip to the storage, and a kept
// read never answers anything but what the storage holds.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

#include "engine/core/Log.h"
#include "platform/SaveTransaction.h"
#include "platform/TypedSaveStore.h"

namespace {

// Storage in a map that counts its reads and, when told to, loses a change at its commit
// the way a disk that refuses the commit does: the storage is left as it was before.
class CountingStore final : public TypedSaveStore {
public:
    bool loseCommits = false;
    bool refuseWrites = false; // a write the storage does not take: nothing changes there
    bool changedElsewhere = false;
    int storageReads = 0;
    int outsideLooks = 0; // ChangedElsewhere asked
    std::map<std::string, SaveValue, std::less<>> values;

    // Another writer changes the storage under the store.
    void WriteBehindItsBack(const std::string& key, std::int32_t value) {
        values[key] = value;
        changedElsewhere = true;
    }
    void ReplaceWholeStorage() {
        values.clear();
        ForgetReads();
    }

    [[nodiscard]] bool SaveFileExists() override { return !values.empty(); }
    [[nodiscard]] std::vector<std::string> GetAllKeys() override {
        std::vector<std::string> keys;
        for (const auto& entry : values) keys.push_back(entry.first);
        return keys;
    }
    [[nodiscard]] std::string ProductName() const override { return "counting store"; }

private:
    ReadResult ReadStored(std::string_view key, SaveValue& value, std::string& why) override {
        ++storageReads;
        const auto it = values.find(key);
        if (it == values.end()) return ReadResult::Absent;
        if (const auto* text = std::get_if<std::string>(&it->second); text && *text == "garbage") {
            why = "garbage";
            return ReadResult::Unreadable;
        }
        value = it->second;
        return ReadResult::Found;
    }
    bool HasStored(std::string_view key) override { return values.find(key) != values.end(); }
    bool WriteStored(std::string_view key, const SaveValue& value) override {
        if (refuseWrites) return false;
        values[std::string(key)] = value;
        return true;
    }
    void DeleteStored(std::string_view key) override {
        if (auto it = values.find(key); it != values.end()) values.erase(it);
    }
    bool ChangedElsewhere() override {
        ++outsideLooks;
        return std::exchange(changedElsewhere, false);
    }
    void BeginStored() override { _before = values; }
    bool CommitStored() override {
        if (!loseCommits) return true;
        values = _before;
        NoteWriteFailure(SaveTrouble::DiskFull, "simulated");
        return false;
    }
    void RollbackStored() override { values = _before; }

    std::map<std::string, SaveValue, std::less<>> _before;
};

} // namespace

TEST(TypedSaveStoreTest, AKeyReadAgainIsAnsweredWithoutTheStorage) {
    CountingStore store;
    store.SetInt("MONEY", 100);
    EXPECT_EQ(store.GetInt("MONEY", 50), 100);
    EXPECT_EQ(store.GetInt("LEVEL", 1), 1);
    const int reads = store.storageReads;
    for (int frame = 0; frame < 10; ++frame) {
        EXPECT_EQ(store.GetInt("MONEY", 50), 100);
        EXPECT_EQ(store.GetInt("LEVEL", 1), 1) << "an absent key is kept as absent";
        EXPECT_TRUE(store.HasKey("MONEY"));
        EXPECT_FALSE(store.HasKey("LEVEL"));
    }
    EXPECT_EQ(store.storageReads, reads);
}

// The wallet writes its sum and reads it back at once, note after note: the read is answered
// from the write, unless the storage did not take it or cannot hold it as written.
TEST(TypedSaveStoreTest, AReadAfterAWriteIsAnsweredFromTheWriteTheStorageTook) {
    struct Case {
        const char* name;
        SaveValue value;
        bool refused;           // the storage does not take the write
        bool fromStorage;       // the read after it goes to the storage
        SaveValue expected;     // what that read answers
    };
    const Case cases[] = {
        {"an int", SaveValue(std::int32_t{51}), false, false, SaveValue(std::int32_t{51})},
        {"a list", SaveValue(std::vector<std::int32_t>{1, 2}), false, false, SaveValue(std::vector<std::int32_t>{1, 2})},
        {"a refused write", SaveValue(std::int32_t{51}), true, true, SaveValue(std::int32_t{50})},
        {"a NaN", SaveValue(std::numeric_limits<double>::quiet_NaN()), false, true, SaveValue(0.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingStore store;
        store.SetInt("MONEY", 50);
        store.refuseWrites = c.refused;
        store.SetValue("MONEY", c.value);
        const int reads = store.storageReads;
        const std::optional<SaveValue> read = store.GetValue("MONEY");
        EXPECT_EQ(store.storageReads - reads, c.fromStorage ? 1 : 0);
        ASSERT_TRUE(read.has_value());
        if (const double* real = std::get_if<double>(&*read))
            EXPECT_TRUE(std::isnan(*real));
        else
            EXPECT_EQ(*read, c.expected);
    }
}

TEST(TypedSaveStoreTest, KeptReadsFollowWritesDeletionsAndTypes) {
    CountingStore store;
    EXPECT_EQ(store.GetInt("MONEY", 50), 50);
    store.SetInt("MONEY", 7);
    EXPECT_EQ(store.GetInt("MONEY", 50), 7);
    store.SetBool("MONEY", true);
    LogCapture log;
    EXPECT_EQ(store.GetInt("MONEY", 50), 50) << "another type reads as the default";
    EXPECT_EQ(store.GetInt("MONEY", 50), 50);
    EXPECT_EQ(log.Lines().size(), 2u) << "each read of another type keeps its log line";
    EXPECT_TRUE(store.GetBool("MONEY", false));
    store.DeleteKey("MONEY");
    EXPECT_FALSE(store.HasKey("MONEY"));
    EXPECT_EQ(store.GetInt("MONEY", 50), 50);
    store.SetIntList("LIST", {1, 2});
    EXPECT_EQ(store.GetIntList("LIST", {}), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(store.GetValue("LIST"), SaveValue(std::vector<std::int32_t>{1, 2}));
}

TEST(TypedSaveStoreTest, AnUnreadableValueIsReadAgainEachTime) {
    CountingStore store;
    store.values["MONEY"] = std::string("garbage");
    LogCapture log;
    EXPECT_EQ(store.GetInt("MONEY", 50), 50);
    EXPECT_EQ(store.GetInt("MONEY", 50), 50);
    EXPECT_EQ(store.storageReads, 2);
    EXPECT_EQ(log.Lines().size(), 2u);
    store.values["MONEY"] = 9; // the trouble passed
    EXPECT_EQ(store.GetInt("MONEY", 50), 9);
}

TEST(TypedSaveStoreTest, AChangeThatIsNotKeptLeavesNoKeptReadOfIt) {
    struct Case {
        const char* name;
        bool loseCommit;  // the storage refuses the commit
        bool innerRollback; // an inner level rolls back, dooming the change
        bool commit;        // false: the transaction is left without a commit
    };
    const Case cases[] = {
        {"a commit the storage loses", true, false, true},
        {"a rollback", false, false, false},
        {"an inner rollback", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingStore store;
        store.SetInt("MONEY", 100);
        store.SetInt("OPEN_1", 60);
        EXPECT_EQ(store.GetInt("MONEY", 50), 100);
        EXPECT_FALSE(store.HasKey("OPEN_PENDING_1"));
        store.loseCommits = c.loseCommit;
        {
            SaveTransaction payment(store);
            store.SetInt("MONEY", 40);
            store.DeleteKey("OPEN_1");
            store.SetBool("OPEN_PENDING_1", true);
            // Read inside, so the pending values are kept reads when the change ends.
            EXPECT_EQ(store.GetInt("MONEY", 50), 40);
            EXPECT_FALSE(store.HasKey("OPEN_1"));
            EXPECT_TRUE(store.GetBool("OPEN_PENDING_1", false));
            if (c.innerRollback) { SaveTransaction inner(store); }
            if (c.commit) {
                EXPECT_FALSE(payment.Commit());
            }
        }
        EXPECT_EQ(store.GetInt("MONEY", 50), 100);
        EXPECT_EQ(store.GetInt("OPEN_1", 0), 60);
        EXPECT_TRUE(store.HasKey("OPEN_1"));
        EXPECT_FALSE(store.HasKey("OPEN_PENDING_1"));
        EXPECT_FALSE(store.GetBool("OPEN_PENDING_1", false));
    }
}

TEST(TypedSaveStoreTest, AKeptCommitKeepsItsReads) {
    CountingStore store;
    {
        SaveTransaction payment(store);
        store.SetInt("MONEY", 40);
        EXPECT_EQ(store.GetInt("MONEY", 50), 40);
        EXPECT_TRUE(payment.Commit());
    }
    const int reads = store.storageReads;
    EXPECT_EQ(store.GetInt("MONEY", 50), 40);
    EXPECT_EQ(store.storageReads, reads);
}

TEST(TypedSaveStoreTest, StorageChangedUnderTheStoreIsReadAfresh) {
    CountingStore store;
    store.SetInt("MONEY", 100);
    EXPECT_EQ(store.GetInt("MONEY", 50), 100);
    store.WriteBehindItsBack("MONEY", 7);
    EXPECT_EQ(store.GetInt("MONEY", 50), 7);
    EXPECT_EQ(store.GetInt("STAR", 0), 0);
    store.WriteBehindItsBack("STAR", 3);
    EXPECT_TRUE(store.HasKey("STAR"));
    EXPECT_EQ(store.GetInt("STAR", 0), 3);
    store.ReplaceWholeStorage();
    EXPECT_EQ(store.GetInt("MONEY", 50), 50);
    EXPECT_FALSE(store.HasKey("STAR"));
}

// Once the host ends its frames with OnFrameEnd, the store looks for outside changes there,
// once a frame, and a frame's reads look for none; what changed is read afresh next frame.
TEST(TypedSaveStoreTest, AFrameDrivenStoreLooksForOutsideChangesAtEachFrameEndOnly) {
    CountingStore store;
    store.SetInt("MONEY", 100);
    (void)store.GetInt("MONEY", 50);
    (void)store.HasKey("STAR");
    EXPECT_EQ(store.outsideLooks, 2) << "without frames each read looks";
    store.OnFrameEnd();
    const int looks = store.outsideLooks;
    for (int read = 0; read < 10; ++read) EXPECT_EQ(store.GetInt("MONEY", 50), 100);
    EXPECT_FALSE(store.HasKey("STAR"));
    EXPECT_EQ(store.outsideLooks, looks);
    store.WriteBehindItsBack("MONEY", 7);
    store.WriteBehindItsBack("STAR", 3);
    store.OnFrameEnd();
    EXPECT_EQ(store.outsideLooks, looks + 1);
    EXPECT_EQ(store.GetInt("MONEY", 50), 7);
    EXPECT_TRUE(store.HasKey("STAR"));
}

// A list read into a kept vector answers what GetIntList answers, in the vector's own memory.
TEST(TypedSaveStoreTest, AListReadIntoAKeptVectorAnswersAsGetIntListAndReusesItsMemory) {
    CountingStore store;
    store.SetIntList("LIST", {1, 2, 3});
    store.SetInt("NUMBER", 4);
    store.values["BROKEN"] = std::string("garbage");
    const std::vector<std::int32_t> fallback{9};
    LogCapture log;
    for (const char* key : {"LIST", "ABSENT", "NUMBER", "BROKEN"}) {
        std::vector<std::int32_t> into{7, 7, 7, 7, 7};
        store.ReadIntList(key, fallback, into);
        EXPECT_EQ(into, store.GetIntList(key, fallback)) << key;
    }
    EXPECT_EQ(log.Lines().size(), 4u) << "another type and an unreadable value each log every read";
    std::vector<std::int32_t> kept;
    store.ReadIntList("LIST", {}, kept);
    const std::int32_t* memory = kept.data();
    for (int frame = 0; frame < 3; ++frame) store.ReadIntList("LIST", {}, kept);
    EXPECT_EQ(kept.data(), memory);
    EXPECT_EQ(kept, (std::vector<std::int32_t>{1, 2, 3}));
}

// Answers worked out from the store hold while its revision stays: every change a read could
// see moves it on, and reads leave it.
TEST(TypedSaveStoreTest, TheRevisionMovesWithEveryChangeAReadCouldSeeAndOnlyThen) {
    struct Case {
        const char* what;
        void (*act)(CountingStore&);
        bool moves;
    };
    const Case cases[] = {
        {"a write", [](CountingStore& s) { s.SetInt("MONEY", 8); }, true},
        {"a list write", [](CountingStore& s) { s.SetIntList("LIST", {2}); }, true},
        {"a deletion", [](CountingStore& s) { s.DeleteKey("MONEY"); }, true},
        {"a write the storage refused",
         [](CountingStore& s) {
             s.refuseWrites = true;
             s.SetInt("MONEY", 9);
         },
         true},
        {"a rolled-back change",
         [](CountingStore& s) {
             s.BeginTransaction();
             s.RollbackTransaction();
         },
         true},
        {"a change made from outside", [](CountingStore& s) { s.WriteBehindItsBack("MONEY", 3); }, true},
        {"the storage replaced", [](CountingStore& s) { s.ReplaceWholeStorage(); }, true},
        {"reads",
         [](CountingStore& s) {
             (void)s.GetInt("MONEY", 0);
             (void)s.HasKey("STAR");
             std::vector<std::int32_t> list;
             s.ReadIntList("LIST", {}, list);
         },
         false},
        {"a kept commit of nothing",
         [](CountingStore& s) {
             s.BeginTransaction();
             (void)s.CommitTransaction();
         },
         false},
    };
    for (const Case& c : cases) {
        CountingStore store;
        store.SetInt("MONEY", 7);
        store.SetIntList("LIST", {1});
        const std::uint64_t before = store.Revision();
        c.act(store);
        EXPECT_EQ(store.Revision() != before, c.moves) << c.what;
    }
}
