#pragma once
#include <map>

#include "platform/TypedSaveStore.h"

// A save store that lives in this object only: the tests' fixture store, and the
// in-memory runs of `clinic sim`. Nothing survives its destruction, which is what its
// users ask for, so its health says "saving" unless a test simulates a trouble.
class MemorySaveStore final : public TypedSaveStore {
public:
    [[nodiscard]] bool SaveFileExists() override { return _everWritten; }
    [[nodiscard]] std::vector<std::string> GetAllKeys() override;
    [[nodiscard]] std::string ProductName() const override { return "in-memory save store"; }

    // Number of calls on the store so far (reads, writes, key checks, listings, deletions),
    // whether a read was answered from the reads it keeps or not: lets tests check that an
    // accessor makes exactly one call per use and keeps no copy of its own.
    [[nodiscard]] int AccessCount() const { return CallCount() + _listings; }

    // Tests: from now on the store behaves like a disk that refuses writes while the game
    // plays on: values are still kept here, but every write and commit counts as failed
    // and Health() reports `trouble`. SaveTrouble::None makes it healthy again.
    void SimulateTrouble(SaveTrouble trouble, std::string detail = "simulated");

private:
    ReadResult ReadStored(std::string_view key, SaveValue& value, std::string& why) override;
    [[nodiscard]] bool HasStored(std::string_view key) override;
    bool WriteStored(std::string_view key, const SaveValue& value) override;
    void DeleteStored(std::string_view key) override;
    void BeginStored() override;
    bool CommitStored() override;
    void RollbackStored() override;
    void NoteWrite();

    std::map<std::string, SaveValue, std::less<>> _values;
    bool _everWritten = false; // true from the first write on, like a save file on disk
    int _listings = 0;
    std::map<std::string, SaveValue, std::less<>> _before; // the values when the transaction began
    bool _everWrittenBefore = false;
    SaveTrouble _simulated = SaveTrouble::None;
    std::string _simulatedDetail;
};
