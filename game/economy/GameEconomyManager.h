#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/data/FieldReader.h"
#include "game/economy/GameEconomySO.h"
#include "game/economy/IOpeningProgress.h"

// Tells patients, the reception and the money box how much they pay; two revenues
// rise in four tiers with the share of zones opened. Registered in the scene as
// itself. Uses the zones' controller (found in the scene: it lives in a library built
// on this one) and the shared GameEconomySO record.
class GameEconomyManager : public Component {
public:
    static void Describe(FieldList<GameEconomyManager>& f) {
        f.Field("gameEconomySO", &GameEconomyManager::gameEconomySO);
    }
    void Inject(IObjectResolver& resolver) override;

    // The injection method. The controller is looked up by its interface, inactive
    // objects included, because the container only knows it by its own class.
    void Construct(IOpeningProgress* openScriptController) { _openScriptController = openScriptController; }

    // Opening progress in percent; 0 while no zone controller exists.
    [[nodiscard]] float GameProgressPercent() const;
    [[nodiscard]] int GetReservationRevenue() const;
    [[nodiscard]] int GetMoneyboxRevenue() const;

    // 3 from 75 percent on, 2 from 50, 1 from 25, else 0.
    [[nodiscard]] static int ProgressTier(float progressPercent);

    std::shared_ptr<GameEconomySO> gameEconomySO;

private:
    // The tier's entry; a short or missing list is reported and read as its last entry (or 0).
    [[nodiscard]] int TieredRevenue(const std::vector<int>* list, std::string_view listName) const;

    IOpeningProgress* _openScriptController = nullptr;
};
