#include "platform/memory/MemorySaveStore.h"

#include "platform/SaveStoreLog.h"

void MemorySaveStore::SetValue(std::string_view key, const SaveValue& value) {
    ++_accessCount;
    _everWritten = true;
    auto it = _values.find(key);
    if (it != _values.end())
        it->second = value;
    else
        _values.emplace(std::string(key), value);
}

template <class T> T MemorySaveStore::GetTyped(std::string_view key, const T& defaultValue, SaveValueType wanted) {
    ++_accessCount;
    auto it = _values.find(key);
    if (it == _values.end()) return defaultValue;
    if (const T* stored = std::get_if<T>(&it->second)) return *stored;
    LogSaveTypeMismatch(key, TypeOf(it->second), wanted, SaveValue(defaultValue));
    return defaultValue;
}

std::int32_t MemorySaveStore::GetInt(std::string_view key, std::int32_t defaultValue) {
    return GetTyped(key, defaultValue, SaveValueType::Int);
}

bool MemorySaveStore::GetBool(std::string_view key, bool defaultValue) {
    return GetTyped(key, defaultValue, SaveValueType::Bool);
}

std::vector<std::int32_t> MemorySaveStore::GetIntList(std::string_view key,
                                                      const std::vector<std::int32_t>& defaultValue) {
    return GetTyped(key, defaultValue, SaveValueType::IntList);
}

std::optional<SaveValue> MemorySaveStore::GetValue(std::string_view key) {
    ++_accessCount;
    auto it = _values.find(key);
    if (it == _values.end()) return std::nullopt;
    return it->second;
}

bool MemorySaveStore::HasKey(std::string_view key) {
    ++_accessCount;
    return _values.find(key) != _values.end();
}

std::vector<std::string> MemorySaveStore::GetAllKeys() {
    ++_accessCount;
    std::vector<std::string> keys;
    keys.reserve(_values.size());
    for (const auto& [key, value] : _values) keys.push_back(key);
    return keys;
}

void MemorySaveStore::DeleteKey(std::string_view key) {
    ++_accessCount;
    auto it = _values.find(key);
    if (it != _values.end()) _values.erase(it);
}
