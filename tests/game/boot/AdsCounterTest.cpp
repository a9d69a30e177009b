#include "game/boot/AdsCounter.h"
#include "engine/core/Log.h"
#include "game/boot/InterstitialScript.h"
#include "tests/game/boot/AdsFixture.h"

namespace {

class AdsCounterTest : public AdsFixture {
protected:
    AdsCounter* MakeCounter(std::vector<GameEventState> triggers) {
        interstitial = Add<InterstitialScript>("interstitial");
        counter = Add<AdsCounter>("adsCounter");
        counter->interstitialScript = interstitial;
        counter->adsTriggerGameEvents = std::move(triggers);
        counter->Construct(&eventBroker, &stateBroker);
        return counter;
    }
    [[nodiscard]] int Shown() const { return ads.Count("show interstitial"); }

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
    Run(59.5);
    EXPECT_FLOAT_EQ(counter->showAdsTime, 60.0f);
    EXPECT_EQ(log.Count("60"), 1) << "the remote value is logged";
    eventBroker.SetGameEventState(GameEventState::BuyRoom);
    Run(0.1);
    EXPECT_FALSE(counter->readyToShowAds);
    EXPECT_EQ(Shown(), 0);

    Run(0.6);
    EXPECT_TRUE(counter->readyToShowAds);
    const float dueAt = counter->Timer();
    Run(30.0);
    EXPECT_FLOAT_EQ(counter->Timer(), dueAt) << "the timer stops while an interstitial is due";
    eventBroker.SetGameEventState(GameEventState::CallCustomer); // not listed
    Run(0.1);
    EXPECT_EQ(Shown(), 0);

    eventBroker.SetGameEventState(GameEventState::BuyRoom);
    EXPECT_EQ(Shown(), 0) << "ShowAds runs from its delayed call, not inside the event";
    Run(Frame);
    EXPECT_EQ(Shown(), 1);
    EXPECT_EQ(log.Count("Reklam gösteriliyor..."), 1);
    EXPECT_FALSE(counter->readyToShowAds);
    EXPECT_LT(counter->Timer(), 0.1f);
}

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
        GameStateBroker broker;
        remote.longs["showInterAdsTime"] = 10;
        remote.bools.clear();
        if (c.canShowInter) remote.bools["canShowInter"] = true;
        auto* schedule = Add<AdsCounter>("adsCounter");
        schedule->Construct(&eventBroker, &broker);
        if (c.state) (broker.*c.state)();
        Run(12.0);
        EXPECT_EQ(schedule->readyToShowAds, c.counts);
        EXPECT_EQ(schedule->Timer() > 0.0f, c.counts);
    }
}

TEST_F(AdsCounterTest, AnEventListedTwiceShowsTwice) {
    remote.longs["showInterAdsTime"] = 5;
    remote.bools["canShowInter"] = true;
    ads.interstitialReady = true; // the fake stays ready after a show
    LogCapture log;
    MakeCounter({GameEventState::DirtyRoom, GameEventState::CleanRoom, GameEventState::DirtyRoom});
    stateBroker.SetGameRunning();
    Run(5.1);
    eventBroker.SetGameEventState(GameEventState::DirtyRoom);
    Run(Frame);
    EXPECT_EQ(log.Count("Reklam gösteriliyor..."), 2);
    EXPECT_EQ(Shown(), 2);
}

TEST_F(AdsCounterTest, ADueShowWithNothingLoadedStillRestartsTheTimer) {
    remote.longs["showInterAdsTime"] = 5;
    remote.bools["canShowInter"] = true;
    MakeCounter({GameEventState::TakeSerum});
    stateBroker.SetGameRunning();
    Run(5.1);
    eventBroker.SetGameEventState(GameEventState::TakeSerum);
    Run(1.0);
    EXPECT_EQ(Shown(), 0);
    EXPECT_FALSE(counter->readyToShowAds);
    EXPECT_NEAR(counter->Timer(), 1.0f, 2 * Frame);
}

TEST_F(AdsCounterTest, RemoteValuesReplaceTheDesignersOnlyWhenTheServiceExistsAndMakeSense) {
    {
        RemoteConfig::SetDefaultInstance(nullptr);
        auto* noService = Add<AdsCounter>("noService");
        noService->showAdsTime = 45.0f;
        noService->Construct(&eventBroker, &stateBroker);
        Run(Frame);
        EXPECT_FLOAT_EQ(noService->showAdsTime, 45.0f);
        EXPECT_TRUE(noService->canShow);
        RemoteConfig::SetDefaultInstance(&remote);
    }
    remote.longs["showInterAdsTime"] = -30;
    remote.bools["canShowInter"] = true;
    LogCapture log;
    auto* odd = Add<AdsCounter>("odd");
    odd->showAdsTime = 45.0f;
    odd->Construct(&eventBroker, &stateBroker);
    Run(Frame);
    EXPECT_FLOAT_EQ(odd->showAdsTime, 45.0f);
    EXPECT_TRUE(log.Contains("\"showInterAdsTime\" = -30"));
}

} // namespace
