#include <gtest/gtest.h>

#include "bot/MoneyLedger.h"
#include "platform/memory/MemorySaveStore.h"

namespace {

TEST(MoneyLedger, BooksCreditsChargesAndZonePayments) {
    MemorySaveStore store;
    store.SetInt("MONEY", 100);
    MoneyLedger ledger(store);
    EXPECT_EQ(ledger.StartBalance(), 100);

    ledger.SetInt("OPEN_3", 200); // a zone records its full price: no payment
    ledger.SetBool("OPEN_DONE_3", true);
    ledger.SetInt("MONEY", 130); // a pile of six notes
    ledger.SetInt("MONEY", 0);   // all of it onto the pad
    ledger.SetInt("OPEN_3", 70);
    ledger.SetValue("MONEY", SaveValue(std::int32_t{25}));

    EXPECT_EQ(ledger.Credited(), 55);
    EXPECT_EQ(ledger.Charged(), 130);
    EXPECT_EQ(ledger.PaidIntoZones(), 130);
    EXPECT_EQ(ledger.Expected(), 25);
    EXPECT_EQ(ledger.Saved(), 25);
    EXPECT_EQ(store.GetInt("OPEN_3", 0), 70) << "every write reaches the real store";
}

TEST(MoneyLedger, AWriteBehindItsBackShowsAsADifference) {
    MemorySaveStore store;
    MoneyLedger ledger(store);
    EXPECT_EQ(ledger.StartBalance(), 50) << "a new player's balance";
    store.SetInt("MONEY", 999);
    EXPECT_NE(ledger.Saved(), ledger.Expected());
}

TEST(MoneyLedger, ARestoredZoneThatWasPartlyPaidCountsOnlyNewPayments) {
    MemorySaveStore store;
    store.SetInt("OPEN_7", 300); // from an earlier session
    MoneyLedger ledger(store);
    ledger.SetInt("OPEN_7", 250);
    ledger.SetInt("OPTION_OPEN_7", 0); // a chosen furnishing, not a price
    EXPECT_EQ(ledger.PaidIntoZones(), 50);
}

} // namespace
