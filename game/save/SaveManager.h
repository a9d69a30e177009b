#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/ISaveStore.h"

class SaveManager;

// One stored key with its value, as the developer's SaveManager lists it.
struct SaveKeyValuePair {
    SaveKeyValuePair(std::string storedKey, std::optional<SaveValue> storedValue)
        : key(std::move(storedKey)), value(std::move(storedValue)) {}

    std::string key;
    std::optional<SaveValue> value; // untyped, as stored; empty (null) if the key vanished while listing
    bool isSelected = false;        // ticked by the developer before SaveDataList

    // Deletes this key from the store and this pair from the manager's list (the scene's
    // SaveManager, found by the caller). The pair is destroyed by the call.
    void DeleteData(SaveManager& saveManager) const;
};

// Development tool over the save store: lists every key with its value,
// writes back the selected pairs, deletes pairs. Not needed for play; the
// `clinic saves` command and a debug menu drive it. Owns its list; uses the store.
class SaveManager {
public:
    explicit SaveManager(ISaveStore& saveStore) : _saveStore(saveStore) {}

    // Rebuilds saveDataList from the store, in the store's key order. Does nothing at
    // all when the store has no save file (the list keeps what it had).
    void LoadSaveData();
    // Writes every selected pair's value back under its key, in list order, logging
    // "Data with key K saved to <store>"; then LoadSaveData, which clears the selections.
    void SaveDataList();
    // Deletes the key from the store and its pair from the list, logging "Data with key K deleted".
    void DeleteData(const std::string& key);

    std::vector<SaveKeyValuePair> saveDataList;

private:
    ISaveStore& _saveStore;
};
