#pragma once
#include "platform/ISaveStore.h"

// What every save store does the same way on top of its own storage: the typed setters
// are SetValue, and the typed getters read the stored value once and keep the failure
// contract of ISaveStore (default plus one log line for another type or an unreadable
// value). A back-end writes SetValue and ReadStored and the listing calls.
class TypedSaveStore : public ISaveStore {
public:
    void SetInt(std::string_view key, std::int32_t value) final { SetValue(key, SaveValue(value)); }
    void SetBool(std::string_view key, bool value) final { SetValue(key, SaveValue(value)); }
    void SetIntList(std::string_view key, const std::vector<std::int32_t>& value) final {
        SetValue(key, SaveValue(value));
    }

    [[nodiscard]] std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) final;
    [[nodiscard]] bool GetBool(std::string_view key, bool defaultValue) final;
    [[nodiscard]] std::vector<std::int32_t> GetIntList(std::string_view key,
                                                       const std::vector<std::int32_t>& defaultValue) final;
    [[nodiscard]] std::optional<SaveValue> GetValue(std::string_view key) final;

protected:
    enum class ReadResult { Absent, Found, Unreadable };
    // One access to the storage: the value of key into `value`, or why it cannot be read.
    virtual ReadResult ReadStored(std::string_view key, SaveValue& value, std::string& why) = 0;

private:
    template <class T> T GetTyped(std::string_view key, const T& defaultValue, SaveValueType wanted);
};
