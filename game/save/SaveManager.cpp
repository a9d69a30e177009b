#include "game/save/SaveManager.h"

#include <algorithm>

#include "engine/core/Log.h"

void SaveKeyValuePair::DeleteData(SaveManager& saveManager) const {
    // Copy first: removing the pair from the list destroys *this.
    const std::string ownKey = key;
    saveManager.DeleteData(ownKey);
}

void SaveManager::LoadSaveData() {
    if (!_saveStore.SaveFileExists()) return;
    saveDataList.clear();
    for (auto& key : _saveStore.GetAllKeys()) {
        std::optional<SaveValue> value;
        if (_saveStore.HasKey(key)) value = _saveStore.GetValue(key);
        saveDataList.emplace_back(std::move(key), std::move(value));
    }
}

void SaveManager::SaveDataList() {
    for (const auto& pair : saveDataList) {
        if (!pair.isSelected) continue;
        // A null value cannot be stored: nothing is written, so nothing is said to be saved.
        if (!pair.value) continue;
        _saveStore.SetValue(pair.key, *pair.value);
        Debug::Log("Data with key {} saved to {}", pair.key, _saveStore.ProductName());
    }
    LoadSaveData();
}

void SaveManager::DeleteData(const std::string& key) {
    _saveStore.DeleteKey(key);
    std::erase_if(saveDataList, [&](const SaveKeyValuePair& pair) { return pair.key == key; });
    Debug::Log("Data with key {} deleted", key);
}
