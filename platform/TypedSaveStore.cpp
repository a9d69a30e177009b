#include "platform/TypedSaveStore.h"

#include "engine/core/Log.h"
#include "platform/SaveStoreLog.h"

template <class T> T TypedSaveStore::GetTyped(std::string_view key, const T& defaultValue, SaveValueType wanted) {
    SaveValue stored;
    std::string why;
    switch (ReadStored(key, stored, why)) {
    case ReadResult::Absent: return defaultValue;
    case ReadResult::Unreadable: {
        const SaveValue fallback(defaultValue);
        LogSaveUnreadable(key, why, &fallback);
        return defaultValue;
    }
    case ReadResult::Found: break;
    }
    if (const T* value = std::get_if<T>(&stored)) return *value;
    LogSaveTypeMismatch(key, TypeOf(stored), wanted, SaveValue(defaultValue));
    return defaultValue;
}

std::int32_t TypedSaveStore::GetInt(std::string_view key, std::int32_t defaultValue) {
    return GetTyped(key, defaultValue, SaveValueType::Int);
}

bool TypedSaveStore::GetBool(std::string_view key, bool defaultValue) {
    return GetTyped(key, defaultValue, SaveValueType::Bool);
}

std::vector<std::int32_t> TypedSaveStore::GetIntList(std::string_view key,
                                                     const std::vector<std::int32_t>& defaultValue) {
    return GetTyped(key, defaultValue, SaveValueType::IntList);
}

std::optional<SaveValue> TypedSaveStore::GetValue(std::string_view key) {
    SaveValue stored;
    std::string why;
    switch (ReadStored(key, stored, why)) {
    case ReadResult::Absent: return std::nullopt;
    case ReadResult::Unreadable: LogSaveUnreadable(key, why, nullptr); return std::nullopt;
    case ReadResult::Found: break;
    }
    return stored;
}

void TypedSaveStore::BeginTransaction() {
    if (_depth++ > 0) return;
    _doomed = false;
    BeginStored();
}

bool TypedSaveStore::CommitTransaction() {
    if (_depth == 0) {
        Debug::LogError("save store: CommitTransaction without BeginTransaction; nothing to commit");
        return false;
    }
    if (--_depth > 0) return true;
    if (_doomed) {
        RollbackStored();
        return false;
    }
    return CommitStored();
}

void TypedSaveStore::RollbackTransaction() {
    if (_depth == 0) return;
    if (--_depth > 0) {
        _doomed = true;
        return;
    }
    RollbackStored();
}

void TypedSaveStore::NoteWriteFailure(SaveTrouble trouble, std::string detail) {
    ++_health.writeFailures;
    _health.trouble = trouble;
    _health.detail = std::move(detail);
}
