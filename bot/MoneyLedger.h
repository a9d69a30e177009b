#pragma once
#include <map>
#include <string>

#include "platform/ISaveStore.h"

// The sim's book of the wallet: it stands between the game and the save store and
// notes every change of the saved balance (credits up, charges down), every payment
// into a zone's remaining price and every rise of the upgrades' "UPGRADE_SPENT", passing
// each call on unchanged. The invariants compare
// the books with the store. Uses the store, which must outlive every call; it is set as
// the world's ISaveStore before the scene loads, and must outlive the world.
class MoneyLedger : public ISaveStore {
public:
    explicit MoneyLedger(ISaveStore& inner);

    void SetInt(std::string_view key, std::int32_t value) override;
    void SetBool(std::string_view key, bool value) override { _inner.SetBool(key, value); }
    void SetIntList(std::string_view key, const std::vector<std::int32_t>& value) override {
        _inner.SetIntList(key, value);
    }
    void SetValue(std::string_view key, const SaveValue& value) override;
    [[nodiscard]] std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) override {
        return _inner.GetInt(key, defaultValue);
    }
    [[nodiscard]] bool GetBool(std::string_view key, bool defaultValue) override {
        return _inner.GetBool(key, defaultValue);
    }
    [[nodiscard]] std::vector<std::int32_t> GetIntList(std::string_view key,
                                                       const std::vector<std::int32_t>& defaultValue) override {
        return _inner.GetIntList(key, defaultValue);
    }
    void ReadIntList(std::string_view key, const std::vector<std::int32_t>& defaultValue,
                     std::vector<std::int32_t>& out) override {
        _inner.ReadIntList(key, defaultValue, out);
    }
    [[nodiscard]] std::optional<SaveValue> GetValue(std::string_view key) override { return _inner.GetValue(key); }
    [[nodiscard]] bool HasKey(std::string_view key) override { return _inner.HasKey(key); }
    [[nodiscard]] bool SaveFileExists() override { return _inner.SaveFileExists(); }
    [[nodiscard]] std::vector<std::string> GetAllKeys() override { return _inner.GetAllKeys(); }
    void DeleteKey(std::string_view key) override { _inner.DeleteKey(key); }
    void BeginTransaction() override { _inner.BeginTransaction(); }
    bool CommitTransaction() override { return _inner.CommitTransaction(); }
    void RollbackTransaction() override { _inner.RollbackTransaction(); }
    void OnFrameEnd() override { _inner.OnFrameEnd(); }
    [[nodiscard]] std::uint64_t Revision() override { return _inner.Revision(); }
    [[nodiscard]] SaveHealth Health() const override { return _inner.Health(); }
    [[nodiscard]] std::string ProductName() const override { return _inner.ProductName(); }

    [[nodiscard]] long long StartBalance() const { return _start; }
    [[nodiscard]] long long Credited() const { return _credited; }
    [[nodiscard]] long long Charged() const { return _charged; }
    [[nodiscard]] long long PaidIntoZones() const { return _paidIntoZones; }
    [[nodiscard]] long long PaidForUpgrades() const { return _paidForUpgrades; }
    // The balance the books say the wallet holds.
    [[nodiscard]] long long Expected() const { return _start + _credited - _charged; }
    // The balance now in the store.
    [[nodiscard]] int Saved();

private:
    void NoteWrite(std::string_view key, std::int32_t value);

    ISaveStore& _inner;
    long long _start = 0;                                         // saved balance when the session began
    long long _credited = 0;                                      // sum of the rises of "MONEY"
    long long _charged = 0;                                       // sum of the falls of "MONEY"
    long long _paidIntoZones = 0;                                 // sum of the falls of every zone's remaining price
    long long _paidForUpgrades = 0;                               // sum of the rises of "UPGRADE_SPENT"
    std::map<std::string, std::int32_t, std::less<>> _zonePrices; // last remaining price per "OPEN_" key
};
