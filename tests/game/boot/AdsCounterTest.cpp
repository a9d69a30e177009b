/*
 * Runs an AdsCounter in a headless world against a fake mediation and checks when a due
 * interstitial becomes a show request. A test fills the remote values first, then MakeCounter
 * builds and wires the components, and a change to Running on the state broker sets the timer
 * going. Once the game time has passed the remote interval, a listed event asks for the show,
 * which comes one frame later from a delayed call. The fake never loads or closes anything by
 * itself, so tests set interstitialReady and fire callbacks by hand.
 */
#include "game/boot/AdsCounter.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "game/boot/InterstitialScript.h"
#include "game/boot/RewardedScript.h"
#include "platform/ads/AdSettings.h"
#include "tests/game/boot/AdsFixture.h"

namespace {

class AdsCounterTest : public AdsFixture {
protected:
    // The grace is set to 0 only when the test has not chosen one, so a test that puts 180 there
    // before calling keeps it. Construct comes last, when the script and the trigger list are
    // already in place. The rewardedScript stays unset; a case that needs it links it afterwards.
    AdsCounter* MakeCounter(std::vector<GameEventState> triggers) {
        // The fair rules have tests of their own; here the first-session grace would hide every show.
        if (!remote.longs.count("interFirstSessionGraceSeconds")) remote.longs["interFirstSessionGraceSeconds"] = 0;
        interstitial = Add<InterstitialScript>("interstitial");
        counter = Add<AdsCounter>("adsCounter");
        counter->interstitialScript = interstitial;
        counter->adsTriggerGameEvents = std::move(triggers);
        counter->Construct(&eventBroker, &stateBroker);
        return counter;
    }
    // Counts show requests the fake has recorded since its list was last cleared. The list belongs
    // to the fixture and survives ResetScene, so a test that loops over scenes has to clear it.
    [[nodiscard]] int Shown() const { return ads.Count("show interstitial"); }

    // Both are replaced by each MakeCounter call and point into the current scene; after
    // ResetScene they are not to be used until MakeCounter has run again.
    InterstitialScript* interstitial = nullptr;
    AdsCounter* counter = nullptr;
};

TEST_F(AdsCounterTest, DueAfterTheRemoteTimeAndShownAtTheNextListedEventOnly) {
    remote.longs["showInterAdsTime"] = 60;
    remote.bools["canShowInter"] = true;
    ads.interstitialReady = true;
    LogCapture log;
    MakeCounter({GameEventState::BuyRoom});
    stateBroker.SetGameRunning();
    // Half a second short of the 60 s interval: the listed event sent now finds nothing due and is
    // not remembered for later.
    RunSeconds(59.5);
    EXPECT_FLOAT_EQ(counter->showAdsTime, 60.0f);
    EXPECT_EQ(log.Count("60"), 1) << "the remote value is logged";
    eventBroker.SetGameEventState(GameEventState::BuyRoom);
    RunSeconds(0.1);
    EXPECT_FALSE(counter->readyToShowAds);
    EXPECT_EQ(Shown(), 0);

    // 59.5 + 0.1 + 0.6 = 60.2 s of running, just past the interval.
    RunSeconds(0.6);
    EXPECT_TRUE(counter->readyToShowAds);
    const float dueAt = counter->Timer();
    RunSeconds(30.0);
    EXPECT_FLOAT_EQ(counter->Timer(), dueAt) << "the timer stops while an interstitial is due";
    eventBroker.SetGameEventState(GameEventState::CallCustomer); // not listed
    RunSeconds(0.1);
    EXPECT_EQ(Shown(), 0);

    eventBroker.SetGameEventState(GameEventState::BuyRoom);
    EXPECT_EQ(Shown(), 0) << "ShowAds runs from its delayed call, not inside the event";
    RunSeconds(kFrame);
    EXPECT_EQ(Shown(), 1);
    EXPECT_EQ(log.Count("Reklam gösteriliyor..."), 1);
    // The show clears the due flag and starts the timer again from zero, so one frame later it
    // still reads under 0.1 s.
    EXPECT_FALSE(counter->readyToShowAds);
    EXPECT_LT(counter->Timer(), 0.1f);
}

// Looks at the timer alone: no interstitial script or trigger list is set, so nothing can be shown
// and the due flag stays up once raised.
TEST_F(AdsCounterTest, TheTimerRunsInEveryStateButWaitingToStartWhileEnabled) {
    struct Case {
        const char* name;
        void (IGameStateBroker::*state)(); // null: stay in WaitingToStart
        bool canShowInter;                 // absent from the remote values when false
        bool counts;
    };
    const Case cases[] = {
        {"waiting for the first touch", nullptr, true, false},
        {"running", &IGameStateBroker::SetGameRunning, true, true},
        {"special-item panel", &IGameStateBroker::SetGameFocusUI, true, true},
        {"tutorial flight", &IGameStateBroker::SetGameFocusTutorial, true, true},
        {"canShowInter missing", &IGameStateBroker::SetGameRunning, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.ResetScene();
        // A new broker for each case, so that it begins in WaitingToStart; the fixture's broker
        // would carry over the state of the case before.
        GameStateBroker broker;
        remote.longs["showInterAdsTime"] = 10;
        // Without this, canShowInter from an earlier case would remain and the last case would not
        // test a missing key.
        remote.bools.clear();
        if (c.canShowInter) remote.bools["canShowInter"] = true;
        auto* schedule = Add<AdsCounter>("adsCounter");
        schedule->Construct(&eventBroker, &broker);
        if (c.state) (broker.*c.state)();
        // 12 s against an interval of 10: a counting timer has become due and stopped above zero,
        // one that does not count still reads exactly zero.
        RunSeconds(12.0);
        EXPECT_EQ(schedule->readyToShowAds, c.counts);
        EXPECT_EQ(schedule->Timer() > 0.0f, c.counts);
    }
}

// DirtyRoom stands at both ends of the list, and each entry schedules its own show while the
// interstitial is due. One event therefore gives two requests, and the first show does not cancel
// the second.
TEST_F(AdsCounterTest, AnEventListedTwiceShowsTwice) {
    remote.longs["showInterAdsTime"] = 5;
    remote.bools["canShowInter"] = true;
    ads.interstitialReady = true; // the fake stays ready after a show
    LogCapture log;
    MakeCounter({GameEventState::DirtyRoom, GameEventState::CleanRoom, GameEventState::DirtyRoom});
    stateBroker.SetGameRunning();
    RunSeconds(5.1);
    eventBroker.SetGameEventState(GameEventState::DirtyRoom);
    RunSeconds(kFrame);
    EXPECT_EQ(log.Count("Reklam gösteriliyor..."), 2);
    EXPECT_EQ(Shown(), 2);
}

// interstitialReady keeps its default of false, so the delayed call finds nothing to show. The due
// interstitial is used up all the same, and the next chance comes after another full interval.
TEST_F(AdsCounterTest, ADueShowWithNothingLoadedStillRestartsTheTimer) {
    remote.longs["showInterAdsTime"] = 5;
    remote.bools["canShowInter"] = true;
    MakeCounter({GameEventState::TakeSerum});
    stateBroker.SetGameRunning();
    RunSeconds(5.1);
    eventBroker.SetGameEventState(GameEventState::TakeSerum);
    RunSeconds(1.0);
    EXPECT_EQ(Shown(), 0);
    EXPECT_FALSE(counter->readyToShowAds);
    // One second has passed since the event. The two frames of tolerance leave room for the
    // delayed call, which restarts the timer a little after the event.
    EXPECT_NEAR(counter->Timer(), 1.0f, 2 * kFrame);
}

TEST_F(AdsCounterTest, RemoteValuesReplaceTheDesignersOnlyWhenTheServiceExistsAndMakeSense) {
    {
        // With no service the designer's values stand, canShow included. That differs from a
        // service lacking the canShowInter key, which keeps the timer from running.
        world.SetService<IRemoteConfig>(nullptr);
        auto* noService = Add<AdsCounter>("noService");
        noService->showAdsTime = 45.0f;
        noService->Construct(&eventBroker, &stateBroker);
        RunSeconds(kFrame);
        EXPECT_FLOAT_EQ(noService->showAdsTime, 45.0f);
        EXPECT_TRUE(noService->canShow);
        world.SetService<IRemoteConfig>(&remote);
    }
    // A negative interval makes no sense: the designer's 45 s stay, and the refused value is
    // logged with its key.
    remote.longs["showInterAdsTime"] = -30;
    remote.bools["canShowInter"] = true;
    LogCapture log;
    auto* odd = Add<AdsCounter>("odd");
    odd->showAdsTime = 45.0f;
    odd->Construct(&eventBroker, &stateBroker);
    RunSeconds(kFrame);
    EXPECT_FLOAT_EQ(odd->showAdsTime, 45.0f);
    EXPECT_TRUE(log.Contains("\"showInterAdsTime\" = \"-30\""));
}

// Each fair rule holds a due interstitial back while it applies; the interstitial stays
// due and comes at the first listed event after the rule has let go.
TEST_F(AdsCounterTest, EachFairRuleHoldsADueInterstitialBackUntilItLetsGo) {
    // The loop calls these in a fixed order: before, 70 s of play, hold, a listed event that must
    // show nothing, letGo, and the same event again, which must show.
    struct Case {
        const char* name;
        std::function<void()> before; // before the counter starts
        std::function<void()> hold;   // makes the rule apply; the game has run 70 s
        std::function<void()> letGo;  // makes it stop applying
    };
    // Filled by a case's before and used by its later steps, which is why the lambdas capture by
    // reference.
    InputSystem* input = nullptr;
    RewardedScript* rewarded = nullptr;
    // The grace case has to stay first, because a second counter in the same world no longer
    // counts as a first session. Its hold is empty: the event comes after 70 s of the 180, and 111
    // s more make 181.
    const Case cases[] = {
        {"the first session's first minutes", [&]() { remote.longs["interFirstSessionGraceSeconds"] = 180; }, [&]() {},
         [&]() { RunSeconds(111.0); }},
        {"a rewarded ad closed a moment ago",
         [&]() {
             remote.longs["interAfterRewardedSeconds"] = 120;
             rewarded = Add<RewardedScript>("rewarded");
         },
         [&]() {
             // The counter was built after before ran, so the link can be made only now.
             counter->rewardedScript = rewarded;
             ads.Fire(std::string(AdSettings::RewardedAdUnitId), [](const AdCallbacks& c) { c.onHidden(AdInfo{}); });
             // 100 s after the close is still inside the 120 s; the 21 s of letGo bring it to 121.
             RunSeconds(100.0);
         },
         [&]() { RunSeconds(21.0); }},
        {"the room-upgrade panel is open", [&]() {}, [&]() { stateBroker.SetGameFocusRoom(); },
         [&]() { stateBroker.SetGameRunning(); }},
        {"a special-item panel is open", [&]() {}, [&]() { stateBroker.SetGameFocusUI(); },
         [&]() { stateBroker.SetGameRunning(); }},
        {"the settings panel paused the game", [&]() {}, [&]() { world.Pause("settings"); },
         [&]() { world.Resume("settings"); }},
        // Last: the input system it adds stays in the world.
        {"the player left the screen untouched for more than 20 s",
         [&]() { input = &world.AddSystem(std::make_unique<InputSystem>()); }, [&]() {},
         [&]() {
             // The 70 s without a touch are the hold here, and a single press ends it. The cases
             // above have no input system, and their untouched 70 s hold nothing back.
             input->PressFinger(0, {500, 500});
             RunSeconds(kFrame);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.ResetScene();
        // Both maps are replaced whole, so no value of the previous case is left; before may then
        // override one of them.
        remote.longs = {{"showInterAdsTime", 60}, {"interFirstSessionGraceSeconds", 0}};
        remote.bools = {{"canShowInter", true}};
        ads.interstitialReady = true;
        ads.requests.clear();
        c.before();
        MakeCounter({GameEventState::BuyRoom});
        stateBroker.SetGameFocusTutorial(); // the broker tells only changes: the new counter hears Running
        stateBroker.SetGameRunning();
        RunSeconds(70.0);
        // Without a due interstitial, the missing show below would prove nothing about the rule.
        ASSERT_TRUE(counter->readyToShowAds);
        c.hold();
        eventBroker.SetGameEventState(GameEventState::BuyRoom);
        RunSeconds(kFrame);
        EXPECT_EQ(Shown(), 0) << counter->HeldBackBy();
        EXPECT_TRUE(counter->readyToShowAds) << "it stays due";
        c.letGo();
        // The same event a second time: the event broker passes on repeats, while the state broker
        // tells only changes.
        eventBroker.SetGameEventState(GameEventState::BuyRoom);
        RunSeconds(kFrame);
        EXPECT_EQ(Shown(), 1) << counter->HeldBackBy();
    }
}

// The interval is 10 s and an event comes each minute, so an interstitial is due at every event
// and the cap alone decides. Shows come at about minutes 1, 2 and 3, then again from about minute
// 61 as those leave the window. The second three would age out after minute 120, beyond the 90
// played.
TEST_F(AdsCounterTest, AtMostTheHourlyCapInAnyHourOfPlay) {
    remote.longs = {{"showInterAdsTime", 10}, {"interMaxPerHour", 3}};
    remote.bools = {{"canShowInter", true}};
    ads.interstitialReady = true;
    MakeCounter({GameEventState::BuyRoom});
    stateBroker.SetGameRunning();
    for (int minute = 0; minute < 90; ++minute) {
        RunSeconds(60.0);
        eventBroker.SetGameEventState(GameEventState::BuyRoom);
        RunSeconds(kFrame);
        if (minute == 58) {
            EXPECT_EQ(Shown(), 3) << "a purchase every minute, three shows in the first hour";
        }
    }
    EXPECT_EQ(Shown(), 6) << "the window slides: three more once the first hour's have aged out";
}

TEST_F(AdsCounterTest, TheFirstSessionIsTheOneWithNoEarlierSessionSaved) {
    remote.longs = {{"showInterAdsTime", 60}, {"interFirstSessionGraceSeconds", 180}};
    remote.bools = {{"canShowInter", true}};
    ads.interstitialReady = true;
    MakeCounter({GameEventState::BuyRoom});
    RunSeconds(kFrame);
    EXPECT_TRUE(counter->FirstSession());
    // Stands for a restart of the game: the scene is new, but what the first counter saved is
    // still there.
    world.ResetScene();
    MakeCounter({GameEventState::BuyRoom});
    stateBroker.SetGameRunning();
    // 61 s is past the interval of 60 but well inside the grace of 180, so a show here proves that
    // the grace does not apply.
    RunSeconds(61.0);
    EXPECT_FALSE(counter->FirstSession());
    eventBroker.SetGameEventState(GameEventState::BuyRoom);
    RunSeconds(kFrame);
    EXPECT_EQ(Shown(), 1) << "a returning player has no grace";
}

TEST_F(AdsCounterTest, OddRemoteRuleValuesKeepTheDefaultsWithALine) {
    // Two values outside their ranges and one inside: each is judged by itself, so the cap of 7 is
    // taken while the other two fall back to 180 and 120.
    remote.longs = {
        {"interFirstSessionGraceSeconds", -5}, {"interAfterRewardedSeconds", 99999}, {"interMaxPerHour", 7}};
    LogCapture log;
    MakeCounter({});
    RunSeconds(kFrame);
    EXPECT_FLOAT_EQ(counter->firstSessionGraceSeconds, 180.0f);
    EXPECT_FLOAT_EQ(counter->afterRewardedSeconds, 120.0f);
    EXPECT_EQ(counter->maxPerHour, 7);
    EXPECT_TRUE(log.Contains("\"interFirstSessionGraceSeconds\" = \"-5\" is outside 0..3600"));
    EXPECT_TRUE(log.Contains("\"interAfterRewardedSeconds\" = \"99999\""));
}

} // namespace
