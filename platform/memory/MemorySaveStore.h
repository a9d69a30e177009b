#pragma once
#include <map>

#include "platform/TypedSaveStore.h"

// A save store that lives in this object only: the tests' fixture store, and the
// fall-back when no save file can be opened. Nothing survives its destruction.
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

private:
    ReadResult ReadStored(std::string_view key, SaveValue& value, std::string& why) override;

    std::map<std::string, SaveValue, std::less<>> _values;
    bool _everWritten = false; // true from the first write on, like a save file on disk
    int _accessCount = 0;
};
