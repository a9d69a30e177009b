#pragma once
#include <deque>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/data/FieldReader.h"
#include "game/core/GameEventState.h"
#include "game/core/GameState.h"

class IGameStateBroker;
class IGameEventStateBroker;
class InterstitialScript;
class RewardedScript;

// The interstitial schedule: counts play time (every state but WaitingToStart) until
// `showAdsTime` has passed, then shows the interstitial at the next progress event listed
// in `adsTriggerGameEvents`, once per matching entry. "showInterAdsTime" and "canShowInter"
// of the remote configuration replace the designer's values before the first frame.
//
// The fair rules hold a due interstitial back (it stays due, for the next listed event):
// none in the first `firstSessionGraceSeconds` of play of the player's first session, none
// within `afterRewardedSeconds` of a rewarded ad closing, at most `maxPerHour` in any hour
// of a session's play, none while the player has left the screen untouched for more than
// `idleSeconds`, none while a panel is open (room upgrade, special item, or anything that
// pauses the world). The three numbers come from the remote keys
// "interFirstSessionGraceSeconds", "interAfterRewardedSeconds" and "interMaxPerHour".
// Injected below an Injector marker; owned by its scene object.
class AdsCounter : public Component {
public:
    static constexpr const char* kShowAdsMethod = "ShowAds";
    static constexpr const char* kSessionsKey = "AD_SESSIONS"; // saved: sessions started so far

    InterstitialScript* interstitialScript = nullptr; // designer: the interstitial to show
    RewardedScript* rewardedScript = nullptr;         // designer: the rewarded ad whose close starts a quiet time
    bool readyToShowAds = false;                      // an interstitial is due
    float showAdsTime = 150.0f; // seconds of play between two interstitials; scene and remote set it
    std::vector<GameEventState> adsTriggerGameEvents; // designer: events that show a due interstitial
    bool canShow = true;                              // interstitials enabled
    float firstSessionGraceSeconds = 180.0f; // seconds of play of the first session without any
    float afterRewardedSeconds = 120.0f;     // seconds of play after a rewarded ad closed without any
    int maxPerHour = 15;                     // interstitials in any hour of a session's play, at most
    float idleSeconds = 20.0f;               // an untouched screen this long means the player is away

    static void Describe(FieldList<AdsCounter>& f);

    void Inject(IObjectResolver& resolver) override;
    void Construct(IGameEventStateBroker* gameEventStateBroker, IGameStateBroker* gameStateBroker);

    void Start() override;
    void Update() override;

    // Shows the interstitial if one is loaded, clears the due flag and restarts the timer;
    // while a fair rule holds it back it does nothing and the interstitial stays due.
    void ShowAds();

    // Why a due interstitial would be held back now; empty when it may be shown.
    [[nodiscard]] std::string HeldBackBy() const;

    [[nodiscard]] float Timer() const { return _timer; }
    [[nodiscard]] double PlaySeconds() const { return _playSeconds; }
    [[nodiscard]] bool FirstSession() const { return _firstSession; }
    [[nodiscard]] int ShownThisSession() const { return _shownThisSession; }

private:
    void OnGameEvent(GameEventState gameEventState);
    void ReadRemoteConfig();
    void CountSession();

    IGameStateBroker* _gameStateBroker = nullptr;
    IGameEventStateBroker* _gameEventStateBroker = nullptr;
    GameState _currentGameState = GameState::WaitingToStart; // mirrored from the broker
    float _timer = 0.0f;          // seconds of play since the last interstitial, 0..showAdsTime
    double _playSeconds = 0.0;    // seconds of play in this session (states but WaitingToStart)
    double _untouchedSeconds = 0.0; // seconds of play since a finger was last on the screen
    bool _firstSession = true;      // no earlier session is saved
    std::deque<double> _shownAt;    // play seconds of the interstitials of the last hour
    int _shownThisSession = 0;
};
