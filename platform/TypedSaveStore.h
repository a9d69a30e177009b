#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include "platform/ISaveStore.h"

// What every save store does the same way on top of its own storage: the typed setters
// are SetValue, and the typed getters read the stored value once and keep the failure
// contract of ISaveStore (default plus one log line for another type or an unreadable
// value). A back-end writes WriteStored, ReadStored, HasStored, DeleteStored and the
// listing calls.
//
// Reads are kept: a key the game reads every frame costs a lookup here, not a trip to the
// storage. What is kept is what the storage holds: what it answered a read (a value, or
// that the key is absent; never an unreadable value), or a value this store wrote that the
// back-end says the storage took as it is (WriteStored returned true), so the wallet's read
// of the sum it just wrote is no query. It is dropped by every deletion of the key, by a
// write the storage did not take, by a rollback, by a commit that did not keep the change,
// and whenever the back-end says its storage changed under it (ForgetReads,
// ChangedElsewhere). So a read answers exactly what a read of the storage would.
class TypedSaveStore : public ISaveStore {
public:
    void SetInt(std::string_view key, std::int32_t value) final { SetValue(key, SaveValue(value)); }
    void SetBool(std::string_view key, bool value) final { SetValue(key, SaveValue(value)); }
    void SetIntList(std::string_view key, const std::vector<std::int32_t>& value) final {
        SetValue(key, SaveValue(value));
    }
    void SetValue(std::string_view key, const SaveValue& value) final;
    void DeleteKey(std::string_view key) final;

    [[nodiscard]] std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) final;
    [[nodiscard]] bool GetBool(std::string_view key, bool defaultValue) final;
    [[nodiscard]] std::vector<std::int32_t> GetIntList(std::string_view key,
                                                       const std::vector<std::int32_t>& defaultValue) final;
    void ReadIntList(std::string_view key, const std::vector<std::int32_t>& defaultValue,
                     std::vector<std::int32_t>& out) final;
    [[nodiscard]] std::optional<SaveValue> GetValue(std::string_view key) final;
    [[nodiscard]] bool HasKey(std::string_view key) final;

    void BeginTransaction() final;
    bool CommitTransaction() final;
    void RollbackTransaction() final;
    [[nodiscard]] SaveHealth Health() const final { return _health; }
    void OnFrameEnd() final;
    [[nodiscard]] std::uint64_t Revision() final;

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
    // Whether the storage holds the key, readable or not.
    [[nodiscard]] virtual bool HasStored(std::string_view key) = 0;
    // True when a read of the key now answers exactly `value` (stored, kept in the open
    // transaction, or in the copy the store plays on from); false when the write failed or
    // waits elsewhere, and the key is then read afresh.
    virtual bool WriteStored(std::string_view key, const SaveValue& value) = 0;
    virtual void DeleteStored(std::string_view key) = 0;
    // Asked at each frame's end once the host calls OnFrameEnd, else before a kept read is
    // used outside a transaction: true when something other than this object may have
    // changed the storage since the last time it said false.
    [[nodiscard]] virtual bool ChangedElsewhere() { return false; }
    // The storage was replaced or changed as a whole (moved aside, copied into memory,
    // a change replayed): nothing read before holds.
    void ForgetReads();
    // Calls of this store's own reads, writes, key checks and deletions, kept or not.
    [[nodiscard]] int CallCount() const { return _calls; }

private:
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    struct KeptRead {
        bool found = false; // false: the key is absent
        SaveValue value;
    };

    template <class T> T GetTyped(std::string_view key, const T& defaultValue, SaveValueType wanted);
    // The stored value through the kept reads; `value` is filled when Found.
    ReadResult Read(std::string_view key, SaveValue& value, std::string& why);
    void Forget(std::string_view key);

    int _depth = 0;        // open transaction levels
    bool _doomed = false;  // an inner level rolled back: the outermost drops everything
    SaveHealth _health;
    std::unordered_map<std::string, KeptRead, KeyHash, std::equal_to<>> _reads;
    std::uint64_t _readEpoch = 0; // counts ForgetReads: a read that spans one is not kept
    std::uint64_t _revision = 0;  // writes, deletions and ForgetReads; see Revision
    SaveValue _listRead;          // ReadIntList's copy of a kept list; holding one, it reuses its memory
    bool _frameDriven = false;    // OnFrameEnd has been called: reads no longer ask ChangedElsewhere
    int _calls = 0;
};
