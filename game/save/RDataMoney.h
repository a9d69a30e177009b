#pragma once
#include <string_view>

#include "platform/ISaveStore.h"

// The wallet balance, "MONEY". Every call is one store access; no copy
// is kept. Uses the store; the composition root owns both.
class RDataMoney {
public:
    struct RData {
        static constexpr std::string_view Money = "MONEY";
    };
    static constexpr int DefaultMoney = 50; // a new player starts with 50

    explicit RDataMoney(ISaveStore& saveStore) : _saveStore(saveStore) {}

    // Adds `money` (may be negative; no bound) to the balance and writes the sum.
    void MoneyIncrease(int money);
    [[nodiscard]] int GetMoneyValue() const;

private:
    ISaveStore& _saveStore;
};
