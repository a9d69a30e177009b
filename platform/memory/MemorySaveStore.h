#pragma once
#include <map>

#include "platform/TypedSaveStore.h"

// A save store that lives in this object only: the tests' fixture store, and the
// in-memory runs of `clinic sim`. Nothing survives its destruction, which is what its
// users ask for, so its health says "saving" unless a test simulates a trouble.
class MemorySaveStore final : public TypedSaveStore {
public:
    void SetValue(std::string_view key, const SaveValue& value) override;

    [[nodiscard]] bool HasKey(std::string_view key) override;
    [[nodiscard]] bool SaveFileExists() override { return _everWritten; }
    [[nodiscard]] std::vector<std::string> GetAllKeys() override;
    void DeleteKey(std::string_view key) override;

    [[nodiscard]] std::string ProductName() const override { return "in-memory save store"; }

    // Number of store accesses so far (reads, writes, listings, deletions): lets tests
    // check that an accessor makes exactly one access per call and keeps no cache.
    [[nodiscard]] int AccessCount() const { return _accessCount; }

    // Tests: from now on the store behaves like a disk that refuses writes while the game
    // plays on: values are still kept here, but every write and commit counts as failed
    // and Health() reports `trouble`. SaveTrouble::None makes it healthy again.
    void SimulateTrouble(SaveTrouble trouble, std::string detail = "simulated");

private:
    ReadResult ReadStored(std::string_view key, SaveValue& value, std::string& why) override;
    void BeginStored() override;
    bool CommitStored() override;
    void RollbackStored() override;
    void NoteWrite();

    std::map<std::string, SaveValue, std::less<>> _values;
    bool _everWritten = false; // true from the first write on, like a save file on disk
    int _accessCount = 0;
    std::map<std::string, SaveValue, std::less<>> _before; // the values when the transaction began
    bool _everWrittenBefore = false;
    SaveTrouble _simulated = SaveTrouble::None;
    std::string _simulatedDetail;
};
