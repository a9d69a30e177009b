/*
 * Checks that revenue follows the opening progress: a percentage picks one of four tiers, and the
 * tier is the index into a revenue list. The tests build a bare world, give GameEconomyManager a
 * progress source they control through Construct, and read the revenues back.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/economy/GameEconomyManager.h"

namespace {
// Being both a component and a progress source, it can sit on a scene object and be passed to
// Construct.
class FixedProgress : public Component, public IOpeningProgress {
public:
    [[nodiscard]] float OpenProgress() const override { return progress; }
    float progress = 0.0f;
};
} // namespace

TEST(RevenueTest, TiersRiseAtTwentyFiveFiftyAndSeventyFivePercent) {
    struct Case {
        float percent;
        int tier;
    };
    // Each bound belongs to the upper tier: 24.9 gives 0 and 25 gives 1. Full progress stays in
    // tier 3.
    const Case cases[] = {{0.0f, 0}, {24.9f, 0}, {25.0f, 1}, {49.9f, 1}, {50.0f, 2}, {75.0f, 3}, {100.0f, 3}};
    for (const Case& c : cases) EXPECT_EQ(GameEconomyManager::ProgressTier(c.percent), c.tier) << c.percent;
}

TEST(RevenueTest, TieredRevenuesFollowTheZonesFoundInTheScene) {
    World world;
    auto* progress = world.GetScene().CreateGameObject("Zones")->AddComponent<FixedProgress>();
    auto* economy = world.GetScene().CreateGameObject("Economy")->AddComponent<GameEconomyManager>();
    economy->gameEconomySO = std::make_shared<GameEconomySO>();
    economy->gameEconomySO->reservationRevenueList = {1, 2, 3, 4};
    economy->gameEconomySO->moneyboxRevenueList = {100, 200, 300, 400};
    economy->Construct(progress);
    EXPECT_EQ(economy->GetReservationRevenue(), 1);
    EXPECT_EQ(economy->GetMoneyboxRevenue(), 100);
    // Nothing is constructed again, so the manager has to ask for the progress at each read. 50
    // gives tier 2, the third entry of each list.
    progress->progress = 50.0f;
    EXPECT_EQ(economy->GetReservationRevenue(), 3);
    EXPECT_EQ(economy->GetMoneyboxRevenue(), 300);
}

TEST(RevenueTest, AShortListIsReportedAndReadsItsLastEntry) {
    World world;
    auto* progress = world.GetScene().CreateGameObject("Zones")->AddComponent<FixedProgress>();
    progress->progress = 100.0f;
    auto* economy = world.GetScene().CreateGameObject("Economy")->AddComponent<GameEconomyManager>();
    economy->gameEconomySO = std::make_shared<GameEconomySO>();
    economy->gameEconomySO->reservationRevenueList = {1, 2};
    economy->Construct(progress);
    // Capturing starts after Construct, so the report has to come from the read itself. Tier 3
    // needs index 3; the list ends at index 1, whose entry is 2.
    LogCapture log;
    EXPECT_EQ(economy->GetReservationRevenue(), 2);
    EXPECT_TRUE(log.Contains("reservationRevenueList has 2 entries, needs 4"));
}

TEST(RevenueTest, WithoutAZoneControllerTheProgressIsZero) {
    World world;
    auto* economy = world.GetScene().CreateGameObject("Economy")->AddComponent<GameEconomyManager>();
    // Construct was not called, so there is no progress source to ask.
    EXPECT_FLOAT_EQ(economy->GameProgressPercent(), 0.0f);
}
