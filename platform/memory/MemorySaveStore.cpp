/*
 * Implements the base store's hooks on a map. BeginStored copies all the values and the
 * ever-written flag, RollbackStored puts them back and CommitStored drops the copy. A simulated
 * trouble does not stop a write; it only changes what is reported.
 */
#include "platform/memory/MemorySaveStore.h"

#include "platform/SaveStoreLog.h"

void MemorySaveStore::SimulateTrouble(SaveTrouble trouble, std::string detail) {
    _simulated = trouble;
    _simulatedDetail = std::move(detail);
    if (trouble == SaveTrouble::None)
        NoteSaved();
    else
        NoteTrouble(trouble, _simulatedDetail);
}

void MemorySaveStore::NoteWrite() {
    // Inside a transaction the commit decides.
    if (_simulated != SaveTrouble::None && !InTransaction()) NoteWriteFailure(_simulated, _simulatedDetail);
}

void MemorySaveStore::BeginStored() {
    _before = _values;
    _everWrittenBefore = _everWritten;
}

bool MemorySaveStore::CommitStored() {
    _before.clear();
    if (_simulated == SaveTrouble::None) return true;
    // One failure stands for the whole transaction, since NoteWrite stayed quiet during it.
    NoteWriteFailure(_simulated, _simulatedDetail);
    return false;
}

void MemorySaveStore::RollbackStored() {
    _values = std::move(_before);
    _before.clear();
    // Rolling back the very first write makes SaveFileExists answer false again.
    _everWritten = _everWrittenBefore;
}

bool MemorySaveStore::WriteStored(std::string_view key, const SaveValue& value) {
    _everWritten = true;
    NoteWrite();
    // The map's std::less<> lets a string_view be looked up without building a std::string.
    auto it = _values.find(key);
    if (it != _values.end())
        it->second = value;
    else
        _values.emplace(std::string(key), value);
    return true; // a simulated trouble counts the write as not lasting, but reads still answer it
}

MemorySaveStore::ReadResult MemorySaveStore::ReadStored(std::string_view key, SaveValue& value, std::string&) {
    auto it = _values.find(key);
    if (it == _values.end()) return ReadResult::Absent;
    value = it->second;
    return ReadResult::Found;
}

bool MemorySaveStore::HasStored(std::string_view key) {
    return _values.find(key) != _values.end();
}

std::vector<std::string> MemorySaveStore::GetAllKeys() {
    ++_listings;
    std::vector<std::string> keys;
    keys.reserve(_values.size());
    for (const auto& [key, value] : _values) keys.push_back(key);
    return keys;
}

void MemorySaveStore::DeleteStored(std::string_view key) {
    auto it = _values.find(key);
    // An absent key is no error, and the deletion still counts as a write when a trouble is
    // simulated.
    if (it != _values.end()) _values.erase(it);
    NoteWrite();
}
