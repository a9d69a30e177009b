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

    void BeginTransaction() final;
    bool CommitTransaction() final;
    void RollbackTransaction() final;
    [[nodiscard]] SaveHealth Health() const final { return _health; }

protected:
    // The storage's own transaction calls, made only for the outermost level.
    virtual void BeginStored() = 0;
    virtual bool CommitStored() = 0; // false: nothing of the change was kept on lasting storage
    virtual void RollbackStored() = 0;
    [[nodiscard]] bool InTransaction() const { return _depth > 0; }

    // A write (or commit) that did not reach lasting storage: counted always; the
    // trouble is kept as the store's answer until something is saved again.
    void NoteWriteFailure(SaveTrouble trouble, std::string detail);
    // A write reached lasting storage: the store is saving again.
    void NoteSaved() {
        _health.trouble = SaveTrouble::None;
        _health.detail.clear();
    }
    // The trouble without counting a failed write (found when the store opens).
    void NoteTrouble(SaveTrouble trouble, std::string detail) {
        _health.trouble = trouble;
        _health.detail = std::move(detail);
    }

    enum class ReadResult { Absent, Found, Unreadable };
    // One access to the storage: the value of key into `value`, or why it cannot be read.
    virtual ReadResult ReadStored(std::string_view key, SaveValue& value, std::string& why) = 0;

private:
    template <class T> T GetTyped(std::string_view key, const T& defaultValue, SaveValueType wanted);

    int _depth = 0;        // open transaction levels
    bool _doomed = false;  // an inner level rolled back: the outermost drops everything
    SaveHealth _health;
};
