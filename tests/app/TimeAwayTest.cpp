/*
 * Starts the real level on a temporary save whose last-seen time has been moved, then checks what
 * the time-away panel offers and pays. Tests that need earnings call OpenFirstRoom first, because
 * the offer comes from open rooms; StartAway then writes the last-seen time, starts a new host on
 * the same folder and runs it briefly. From there a test takes the offer, doubles it through a
 * rewarded ad or checks that there is none, and reads the wallet from the save store.
 */
#include <gtest/gtest.h>

#include "app/GameHost.h"
#include "engine/core/Log.h"
#include "game/boot/RewardedScript.h"
#include "game/core/GameSystem.h"
#include "game/hospital/TimeAwayPanel.h"
#include "game/hospital/Upgrades.h"
#include "game/save/RDataMoney.h"
#include "game/save/RDataOpen.h"
#include "game/progression/OpenScript.h"
#include "tests/support/HeadlessGame.h"
#include "tests/support/TempSaveDir.h"

namespace {

// The real level on a save of its own: a first game opens the first room, then the game
// starts again as if the player had been away (the saved last-seen time moved back).
class TimeAwayTest : public ::testing::Test {
protected:
    // Each call opens the same folder, so what one host saved is there for the next. The folder is
    // a fixture member and outlives the hosts the tests keep as locals.
    std::unique_ptr<GameHost> Host() { return HeadlessGame::Make(HeadlessGame::Options("MainScene", dir)); }
    // Starts the level with the last-seen time `awaySeconds` ago (none: a first start).
    std::unique_ptr<GameHost> StartAway(std::optional<std::int64_t> awaySeconds) {
        // The time is written between making the host and starting it, so the level starts with it
        // in place. A negative value puts the last-seen time in the future; with no value the key
        // is left as the save has it.
        auto host = Host();
        if (awaySeconds)
            host->Platform().saveStore->SetInt(TimeAwayPanel::kLastSeenKey,
                                               static_cast<std::int32_t>(TimeAwayPanel::NowSeconds() - *awaySeconds));
        EXPECT_TRUE(host->Start());
        HeadlessGame::RunSeconds(*host, 0.2);
        return host;
    }
    static TimeAwayPanel& Panel(GameHost& host) {
        return *host.GetWorld().GetScene().FindObjectOfType<TimeAwayPanel>(true);
    }
    static int Money(GameHost& host) { return RDataMoney(*host.Platform().saveStore).GetMoneyValue(); }
    // A save in which the first room is open, as after a few minutes of play.
    void OpenFirstRoom() {
        auto host = StartAway(std::nullopt);
        RDataOpen open(*host->Platform().saveStore);
        for (const OpenScript* zone : host->GetWorld().GetScene().FindObjectsOfType<OpenScript>(true))
            if (zone->GetGameObject().Name() == "Zone Room") {
                // Both records are written under the zone's own saveId. This host closes when the
                // function returns, and the room counts as open from the next start on.
                open.SetOpenValue(0, zone->saveId);
                open.SetOpenDone(true, zone->saveId);
                break;
            }
    }

    TempSaveDir dir;
};

TEST_F(TimeAwayTest, WhatTheOpenRoomsEarnedIsOfferedCappedAtTwoHoursAndTakenWithOneTap) {
    OpenFirstRoom();
    struct Case {
        const char* name;
        std::int64_t away;
        bool offered;
    };
    // Filled by the one-hour case, so that case has to run before the two longer ones, which are
    // compared with it. Ten hours is five times the cap and still has to offer 2 * perHour.
    int perHour = 0;
    const Case cases[] = {
        {"four minutes: too short", std::int64_t{4} * 60, false},
        {"an hour", std::int64_t{60} * 60, true},
        {"two hours", std::int64_t{2} * 60 * 60, true},
        {"ten hours: the cap", std::int64_t{10} * 60 * 60, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto host = StartAway(c.away);
        TimeAwayPanel& panel = Panel(*host);
        EXPECT_EQ(panel.IsOpen(), c.offered);
        if (c.away == std::int64_t{60} * 60) perHour = panel.Offered();
        if (c.away >= std::int64_t{2} * 60 * 60) {
            EXPECT_EQ(panel.Offered(), 2 * perHour) << "capped at two hours";
        }
        if (!c.offered) {
            EXPECT_EQ(panel.Offered(), 0);
            continue;
        }
        EXPECT_GT(panel.Offered(), 0);
        EXPECT_EQ(host->GetWorld().GetScene().FindObjectOfType<GameSystem>(true)->CurrentState(), GameState::FocusUI);
        // Read again for each case, because all cases share one save and the wallet keeps what
        // earlier ones paid.
        const int before = Money(*host);
        panel.TakeEarnings();
        // The offer is read after the tap, so this relies on Offered() keeping its amount once the
        // money is taken. The same holds for the second tap below.
        EXPECT_EQ(Money(*host), before + panel.Offered());
        EXPECT_FALSE(panel.IsOpen());
        panel.TakeEarnings();
        EXPECT_EQ(Money(*host), before + panel.Offered()) << "taken once";
    }
    EXPECT_GT(perHour, 0);
}

TEST_F(TimeAwayTest, ARoomsBoughtFeeLevelsRaiseWhatItEarnsAway) {
    OpenFirstRoom();
    int plain = 0;
    {
        // The inner scope closes this host before the next one opens the same save.
        auto host = StartAway(60 * 60);
        plain = Panel(*host).Offered();
    }
    ASSERT_GT(plain, 0);
    // Every room at its first fee level, as bought after the last zone.
    auto host = Host();
    // StartAway is not used here because the fee list, like the last-seen time, has to be saved
    // before Start. It holds sixteen entries, each at level 1; the away time stays at one hour, so
    // only the fees differ from the plain run.
    host->Platform().saveStore->SetIntList(Upgrades::kRoomFeeKey, std::vector<std::int32_t>(16, 1));
    host->Platform().saveStore->SetInt(TimeAwayPanel::kLastSeenKey,
                                       static_cast<std::int32_t>(TimeAwayPanel::NowSeconds() - std::int64_t{60} * 60));
    ASSERT_TRUE(host->Start());
    HeadlessGame::RunSeconds(*host, 0.2);
    EXPECT_GT(Panel(*host).Offered(), plain);
}

TEST_F(TimeAwayTest, AClockGoneBackwardsOrAYearAheadGivesNothingAndSaysSo) {
    OpenFirstRoom();
    // The first value sets last-seen 3600 seconds ahead of now, as if the clock had gone back an
    // hour. The second sets it 400 days, or 34,560,000 seconds, into the past.
    for (const std::int64_t away : {-3600LL, 400LL * 24 * 60 * 60}) {
        SCOPED_TRACE(away);
        // Has to exist before StartAway, since the message is logged while that host starts and
        // runs.
        LogCapture log;
        auto host = StartAway(away);
        EXPECT_EQ(Panel(*host).Offered(), 0);
        EXPECT_FALSE(Panel(*host).IsOpen());
        EXPECT_TRUE(log.Contains("earns nothing"));
    }
    auto first = StartAway(std::nullopt);
    EXPECT_EQ(Panel(*first).Offered(), 0) << "nothing saved yet: not away";
}

TEST_F(TimeAwayTest, OnlyARewardWatchedToTheEndDoubles) {
    OpenFirstRoom();
    auto host = StartAway(60 * 60);
    TimeAwayPanel& panel = Panel(*host);
    const int offered = panel.Offered();
    const int before = Money(*host);
    ASSERT_GT(offered, 0);
    auto& ads = *host->Platform().ads;
    // The waits follow the ad: two seconds to load, three with it still on screen, then fifteen
    // more to finish and close. With an offer of 50 the wallet stays put through the first five
    // seconds and ends 100 higher.
    HeadlessGame::RunSeconds(*host, 2.0); // the rewarded ad loads
    panel.DoubleEarnings();
    ASSERT_TRUE(ads.GetShownAd().has_value());
    HeadlessGame::RunSeconds(*host, 3.0);
    EXPECT_EQ(Money(*host), before) << "nothing while the ad plays";
    EXPECT_TRUE(panel.IsOpen());
    HeadlessGame::RunSeconds(*host, 15.0); // played to the end and closed
    EXPECT_FALSE(ads.GetShownAd().has_value());
    EXPECT_EQ(Money(*host), before + 2 * offered);
    EXPECT_FALSE(panel.IsOpen());
}

TEST_F(TimeAwayTest, AnAdClosedEarlyLeavesThePlainOfferOnThePanel) {
    OpenFirstRoom();
    auto host = StartAway(60 * 60);
    TimeAwayPanel& panel = Panel(*host);
    const int before = Money(*host);
    HeadlessGame::RunSeconds(*host, 2.0);
    panel.DoubleEarnings();
    // One second in, the ad is still playing, so closing it counts as leaving early and no reward
    // is due. The panel has to stay open for the plain offer to be taken afterwards.
    HeadlessGame::RunSeconds(*host, 1.0);
    ASSERT_TRUE(host->Platform().ads->CloseShownAd()) << "a rewarded ad may be left at any time";
    HeadlessGame::RunSeconds(*host, 1.0);
    EXPECT_TRUE(panel.IsOpen());
    EXPECT_EQ(Money(*host), before);
    panel.TakeEarnings();
    EXPECT_EQ(Money(*host), before + panel.Offered());
}

} // namespace

// The panel keeps the saved last-seen time current while the game runs, however often
// it finds that time already saved.
TEST_F(TimeAwayTest, TheLastSeenTimeIsSavedAgainEveryFewSecondsOfPlay) {
    auto host = StartAway(std::nullopt);
    ISaveStore& store = *host->Platform().saveStore;
    // The same old value is put back in the second round, so a panel that saved only once would
    // fail there. 12345 is far below any present clock reading, and the check leaves five seconds
    // of slack.
    for (int round = 0; round < 2; ++round) {
        store.SetInt(TimeAwayPanel::kLastSeenKey, 12345); // as a developer's `clinic saves set` would
        HeadlessGame::RunSeconds(*host, TimeAwayPanel::kSaveEverySeconds + 0.5);
        EXPECT_GE(store.GetInt(TimeAwayPanel::kLastSeenKey, 0), TimeAwayPanel::NowSeconds() - 5) << round;
    }
}
