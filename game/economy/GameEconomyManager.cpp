/*
 * Turns the share of opened zones into a payout. Progress becomes a tier from 0 to 3, and
 * TieredRevenue uses that tier as an index into the list its caller picked from the record.
 * Nothing is cached, so each call reflects the progress at that moment.
 */
#include "game/economy/GameEconomyManager.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

void GameEconomyManager::Inject(IObjectResolver&) { Construct(GetScene().FindObjectOfType<IOpeningProgress>(true)); }

float GameEconomyManager::GameProgressPercent() const {
    return _openScriptController ? _openScriptController->OpenProgress() : 0.0f;
}

int GameEconomyManager::ProgressTier(float progressPercent) {
    if (progressPercent >= 75.0f) return 3;
    if (progressPercent >= 50.0f) return 2;
    if (progressPercent >= 25.0f) return 1;
    return 0;
}

int GameEconomyManager::GetReservationRevenue() const {
    return TieredRevenue(gameEconomySO ? &gameEconomySO->reservationRevenueList : nullptr, "reservationRevenueList");
}

int GameEconomyManager::GetMoneyboxRevenue() const {
    return TieredRevenue(gameEconomySO ? &gameEconomySO->moneyboxRevenueList : nullptr, "moneyboxRevenueList");
}

int GameEconomyManager::TieredRevenue(const std::vector<int>* list, std::string_view listName) const {
    constexpr size_t tierCount = 4; // one entry per progress tier
    if (!list) {
        Debug::LogError("GameEconomyManager '{}': no gameEconomySO set; {} reads as 0", Name(), listName);
        return 0;
    }
    const int tier = ProgressTier(GameProgressPercent());
    // A short list is only reported here; the lookup still goes on.
    if (list->size() < tierCount)
        Debug::LogError("GameEconomySO: {} has {} entries, needs {} (one per progress tier)", listName, list->size(),
                        tierCount);
    // Must come before size() - 1, which would wrap round to a huge index on an empty list.
    if (list->empty()) return 0;
    // With two entries, tier 3 reads index min(3, 1) = 1; entries past the fourth are never read.
    const size_t index = std::min(static_cast<size_t>(tier), list->size() - 1);
    return (*list)[index];
}
