#include "platform/TypedSaveStore.h"

#include <cmath>

#include "engine/core/Log.h"
#include "platform/SaveStoreLog.h"

TypedSaveStore::ReadResult TypedSaveStore::Read(std::string_view key, SaveValue& value, std::string& why) {
    ++_calls;
    if (!_frameDriven && !InTransaction() && ChangedElsewhere()) ForgetReads();
    if (const auto kept = _reads.find(key); kept != _reads.end()) {
        if (!kept->second.found) return ReadResult::Absent;
        value = kept->second.value;
        return ReadResult::Found;
    }
    const std::uint64_t epoch = _readEpoch;
    const ReadResult result = ReadStored(key, value, why);
    // An unreadable value is read again each time: the trouble may pass (a busy file), and
    // each read keeps its log line.
    if (result != ReadResult::Unreadable && epoch == _readEpoch)
        _reads.emplace(std::string(key), KeptRead{result == ReadResult::Found,
                                                  result == ReadResult::Found ? value : SaveValue()});
    return result;
}

void TypedSaveStore::OnFrameEnd() {
    _frameDriven = true;
    if (!InTransaction() && ChangedElsewhere()) ForgetReads();
}

void TypedSaveStore::Forget(std::string_view key) {
    if (const auto kept = _reads.find(key); kept != _reads.end()) _reads.erase(kept);
}

void TypedSaveStore::ForgetReads() {
    _reads.clear();
    ++_readEpoch;
    ++_revision;
}

std::uint64_t TypedSaveStore::Revision() {
    // Before the host drives the frames a change from outside is looked for here, as a read would.
    if (!_frameDriven && !InTransaction() && ChangedElsewhere()) ForgetReads();
    return _revision;
}

namespace {
// A value every back-end reads back as it was written. Not a NaN or infinity: SQLite keeps a
// NaN as NULL and the browser's text form has no word for either, so those are read back.
bool ReadsBackAsWritten(const SaveValue& value) {
    const double* real = std::get_if<double>(&value);
    return !real || std::isfinite(*real);
}
} // namespace

void TypedSaveStore::SetValue(std::string_view key, const SaveValue& value) {
    ++_calls;
    ++_revision;
    const std::uint64_t epoch = _readEpoch;
    const bool taken = WriteStored(key, value);
    if (!taken || epoch != _readEpoch || !ReadsBackAsWritten(value)) {
        Forget(key); // what the storage made of it is read back once
        return;
    }
    if (const auto kept = _reads.find(key); kept != _reads.end())
        kept->second = KeptRead{true, value};
    else
        _reads.emplace(std::string(key), KeptRead{true, value});
}

void TypedSaveStore::DeleteKey(std::string_view key) {
    ++_calls;
    ++_revision;
    DeleteStored(key);
    Forget(key);
}

bool TypedSaveStore::HasKey(std::string_view key) {
    ++_calls;
    if (!_frameDriven && !InTransaction() && ChangedElsewhere()) ForgetReads();
    if (const auto kept = _reads.find(key); kept != _reads.end()) return kept->second.found;
    return HasStored(key);
}

template <class T> T TypedSaveStore::GetTyped(std::string_view key, const T& defaultValue, SaveValueType wanted) {
    SaveValue stored;
    std::string why;
    switch (Read(key, stored, why)) {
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
    std::vector<std::int32_t> list;
    ReadIntList(key, defaultValue, list);
    return list;
}

void TypedSaveStore::ReadIntList(std::string_view key, const std::vector<std::int32_t>& defaultValue,
                                 std::vector<std::int32_t>& out) {
    std::string why;
    switch (Read(key, _listRead, why)) {
    case ReadResult::Absent: out = defaultValue; return;
    case ReadResult::Unreadable: {
        const SaveValue fallback(defaultValue);
        LogSaveUnreadable(key, why, &fallback);
        out = defaultValue;
        return;
    }
    case ReadResult::Found: break;
    }
    if (const auto* list = std::get_if<std::vector<std::int32_t>>(&_listRead)) {
        out = *list;
        return;
    }
    LogSaveTypeMismatch(key, TypeOf(_listRead), SaveValueType::IntList, SaveValue(defaultValue));
    out = defaultValue;
}

std::optional<SaveValue> TypedSaveStore::GetValue(std::string_view key) {
    SaveValue stored;
    std::string why;
    switch (Read(key, stored, why)) {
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
        ForgetReads();
        return false;
    }
    // A change that was not kept may have left the storage anywhere between before and
    // after it (or gone on in memory): read it again.
    const bool kept = CommitStored();
    if (!kept) ForgetReads();
    return kept;
}

void TypedSaveStore::RollbackTransaction() {
    if (_depth == 0) return;
    if (--_depth > 0) {
        _doomed = true;
        return;
    }
    RollbackStored();
    ForgetReads();
}

void TypedSaveStore::NoteWriteFailure(SaveTrouble trouble, std::string detail) {
    ++_health.writeFailures;
    _health.trouble = trouble;
    _health.detail = std::move(detail);
}
