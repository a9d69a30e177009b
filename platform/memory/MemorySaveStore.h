#pragma once
#include <map>

#include "platform/ISaveStore.h"

// A save store that lives in this object only: the tests' fixture store, and the
// fall-back when no save file can be opened. Nothing survives its destruction.
class MemorySaveStore final : public ISaveStore {
public:
    void SetInt(std::string_view key, std::int32_t value) override { SetValue(key, SaveValue(value)); }
    void SetBool(std::string_view key, bool value) override { SetValue(key, SaveValue(value)); }
    void SetIntList(std::string_view key, const std::vector<std::int32_t>& value) override {
        SetValue(key, SaveValue(value));
    }
    void SetValue(std::string_view key, const SaveValue& value) override;

    [[nodiscard]] std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) override;
    [[nodiscard]] bool GetBool(std::string_view key, bool defaultValue) override;
    [[nodiscard]] std::vector<std::int32_t> GetIntList(std::string_view key,
                                                       const std::vector<std::int32_t>& defaultValue) override;
    [[nodiscard]] std::optional<SaveValue> GetValue(std::string_view key) override;

    [[nodiscard]] bool HasKey(std::string_view key) override;
    [[nodiscard]] bool SaveFileExists() override { return _everWritten; }
    [[nodiscard]] std::vector<std::string> GetAllKeys() override;
    void DeleteKey(std::string_view key) override;

    [[nodiscard]] std::string ProductName() const override { return "in-memory save store"; }

    // Number of store accesses so far (reads, writes, listings, deletions): lets tests
    // check that an accessor makes exactly one access per call and keeps no cache.
    [[nodiscard]] int AccessCount() const { return _accessCount; }

private:
    template <class T> T GetTyped(std::string_view key, const T& defaultValue, SaveValueType wanted);

    std::map<std::string, SaveValue, std::less<>> _values;
    bool _everWritten = false; // true from the first write on, like a save file on disk
    int _accessCount = 0;
};
