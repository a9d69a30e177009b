#pragma once
#include <string>
#include <string_view>

#include "platform/ISaveStore.h"
#include "platform/SaveTransaction.h"

// Purchasable-zone progress and optional room upgrades. Every key is
// a prefix followed by the decimal id ("OPEN_7", "OPTION_OPEN_DONE_-3"). One
// store access per call; uses the store.
class RDataOpen {
public:
    struct RData {
        static constexpr std::string_view Open = "OPEN_";                       // + zone id: price still to pay
        static constexpr std::string_view OpenDone = "OPEN_DONE_";              // + zone id: "OPEN_" record is valid
        static constexpr std::string_view OptionOpen = "OPTION_OPEN_";          // + upgrade id: chosen variant
        static constexpr std::string_view OptionOpenDone = "OPTION_OPEN_DONE_"; // + upgrade id: panel still to offer
        static constexpr std::string_view OpenPending = "OPEN_PENDING_";        // + zone id: paid in full, opening
                                                                                 // (stars, event) still to come
    };
    static constexpr int DefaultOpen = 0;
    static constexpr bool DefaultOpenDone = false;
    static constexpr int DefaultOptionOpen = 0;
    static constexpr bool DefaultOptionOpenDone = true; // absent means the panel is still to be offered
    static constexpr bool DefaultOpenPending = false;

    explicit RDataOpen(ISaveStore& saveStore) : _saveStore(saveStore) {}

    // The key of a prefix and an id, with nothing between them.
    [[nodiscard]] static std::string Key(std::string_view prefix, int instanceId);

    void SetOpenValue(int value, int instanceId);
    [[nodiscard]] int GetOpenValue(int instanceId) const;
    void SetOpenDone(bool value, int instanceId);
    [[nodiscard]] bool GetOpenDone(int instanceId) const;
    // True once the zone's remaining price has been written (first start or payment),
    // whether or not its "OPEN_DONE_" flag can still be read.
    [[nodiscard]] bool HasOpenValue(int instanceId) const;
    // Set with the payment that brings the price to 0, in the same transaction;
    // cleared (the key removed) with the opening's stars and event, in theirs. Found
    // set at start, the opening was cut short and is finished then.
    void SetOpenPending(bool value, int instanceId);
    [[nodiscard]] bool GetOpenPending(int instanceId) const;
    // One multi-key change of the save (a payment with its charge, an opening with its
    // stars): see SaveTransaction. Every record shares this store.
    [[nodiscard]] SaveTransaction Transaction() const { return SaveTransaction(_saveStore); }

    void SetOptionOpenValue(int value, int instanceId);
    [[nodiscard]] int GetOptionOpenValue(int instanceId) const;
    void SetOptionRoomUpgradeDone(bool value, int instanceId);
    [[nodiscard]] bool GetOptionRoomUpgradeDone(int instanceId) const;

private:
    ISaveStore& _saveStore;
};
