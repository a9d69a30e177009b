/*
 * Turns writes to the save store into running totals by comparing each new value with the old one.
 * SetInt and SetValue both call NoteWrite before forwarding, since after the write the old balance
 * could no longer be read.
 */
#include "bot/MoneyLedger.h"

#include "game/hospital/Upgrades.h"
#include "game/save/RDataMoney.h"
#include "game/save/RDataOpen.h"

namespace {
bool IsZonePrice(std::string_view key) {
    const std::string_view open = RDataOpen::RData::Open;
    // "OPEN_DONE_..." shares the prefix but is a flag, not a price.
    return key.substr(0, open.size()) == open && key.find(RDataOpen::RData::OpenDone) != 0;
}
} // namespace

MoneyLedger::MoneyLedger(ISaveStore& inner)
    : _inner(inner), _start(inner.GetInt(RDataMoney::RData::Money, RDataMoney::DefaultMoney)) {}

// Uses the constructor's default, so a store with no balance yet still agrees with the books.
int MoneyLedger::Saved() { return _inner.GetInt(RDataMoney::RData::Money, RDataMoney::DefaultMoney); }

void MoneyLedger::NoteWrite(std::string_view key, std::int32_t value) {
    if (key == RDataMoney::RData::Money) {
        // Held as long long so the differences below cannot overflow; an unchanged balance adds 0
        // to the charges.
        const long long before = Saved();
        if (value > before)
            _credited += value - before;
        else
            _charged += before - value;
    } else if (key == Upgrades::kSpentKey) {
        const std::int32_t before = _inner.GetInt(key, 0);
        if (value > before) _paidForUpgrades += value - before;
    } else if (IsZonePrice(key)) {
        // The first write of a zone's price records it; only later falls are payments.
        auto it = _zonePrices.find(key);
        // With no earlier price, a first write of 500 books nothing; a later 450 books 50.
        const bool known = it != _zonePrices.end() || _inner.HasKey(key);
        const std::int32_t before = it != _zonePrices.end() ? it->second : _inner.GetInt(key, RDataOpen::DefaultOpen);
        if (known && value < before) _paidIntoZones += before - value;
        _zonePrices[std::string(key)] = value;
    }
}

void MoneyLedger::SetInt(std::string_view key, std::int32_t value) {
    NoteWrite(key, value);
    _inner.SetInt(key, value);
}

void MoneyLedger::SetValue(std::string_view key, const SaveValue& value) {
    // Values of other types are forwarded unbooked.
    if (const auto* number = std::get_if<std::int32_t>(&value)) NoteWrite(key, *number);
    _inner.SetValue(key, value);
}
