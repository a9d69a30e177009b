#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/SaveHealth.h"
#include "platform/SaveValue.h"

// The device's key-value save store: typed values with
// defaults, untyped values that keep their own type, key listing and deletion.
// Back-ends: SqliteSaveStore (desktop and headless), MemorySaveStore (tests),
// and WebSaveStore (the browser). TypedSaveStore holds what they share. Main thread only.
//
// Failure contract, shared by every back-end: no call throws or crashes. A
// typed read of a key stored with another type, or of a value that cannot be
// read, returns the default and writes one log line naming the key. A write
// that cannot be stored writes one log line naming the key (the first few; all are
// counted in Health()); the game goes on.
class ISaveStore {
public:
    virtual ~ISaveStore() = default;

    // Replaces any earlier value of the key, whatever its type. A write that
    // has returned is durable against the process being killed right after.
    virtual void SetInt(std::string_view key, std::int32_t value) = 0;
    virtual void SetBool(std::string_view key, bool value) = 0;
    virtual void SetIntList(std::string_view key, const std::vector<std::int32_t>& value) = 0;
    virtual void SetValue(std::string_view key, const SaveValue& value) = 0;

    // The stored value, or `defaultValue` when the key is absent or holds another type.
    [[nodiscard]] virtual std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) = 0;
    [[nodiscard]] virtual bool GetBool(std::string_view key, bool defaultValue) = 0;
    [[nodiscard]] virtual std::vector<std::int32_t> GetIntList(std::string_view key,
                                                               const std::vector<std::int32_t>& defaultValue) = 0;
    // The same answer as GetIntList, copied into `out` so a list read every frame reuses
    // the memory of the last one.
    virtual void ReadIntList(std::string_view key, const std::vector<std::int32_t>& defaultValue,
                             std::vector<std::int32_t>& out) = 0;
    // The value as stored, or nullopt when the key is absent or unreadable.
    [[nodiscard]] virtual std::optional<SaveValue> GetValue(std::string_view key) = 0;

    [[nodiscard]] virtual bool HasKey(std::string_view key) = 0;
    // False until the first write ever; stays true after every key is deleted.
    [[nodiscard]] virtual bool SaveFileExists() = 0;
    // Every key present, sorted by byte value.
    [[nodiscard]] virtual std::vector<std::string> GetAllKeys() = 0;
    // Removes the key; removing an absent key does nothing.
    virtual void DeleteKey(std::string_view key) = 0;

    // A multi-key change: the writes and deletions between BeginTransaction and
    // CommitTransaction reach lasting storage together or not at all, so a kill in
    // between loses the whole change, never half of it. Reads see the pending writes.
    // Calls nest: an inner pair only joins the outermost, which alone commits. Use
    // SaveTransaction (platform/SaveTransaction.h) rather than calling these by hand.
    virtual void BeginTransaction() = 0;
    // Ends one level. The outermost returns true when the change is durable, false
    // when it could not be saved (Health() says why; what the session reads afterwards
    // is what the store holds). An inner level returns true.
    virtual bool CommitTransaction() = 0;
    // Drops the writes of the outermost transaction (an inner rollback dooms it: the
    // outermost commit then drops them too and returns false).
    virtual void RollbackTransaction() = 0;

    // Called by the host once at the end of every frame. A store whose storage another
    // program may change (a developer's `clinic saves set`) looks for that change here from
    // then on, instead of at each read, so a frame's reads cost no clock.
    virtual void OnFrameEnd() {}

    // Moves on with every change a read may see: a write, a deletion, a dropped transaction,
    // a change made from outside. An answer worked out from the store's values holds while
    // this stays the same.
    [[nodiscard]] virtual std::uint64_t Revision() = 0;

    // Whether progress is being saved and, if not, why; and how many writes failed.
    [[nodiscard]] virtual SaveHealth Health() const = 0;

    // Named in SaveManager's "Data with key ... saved to <name>" line.
    [[nodiscard]] virtual std::string ProductName() const = 0;
};
