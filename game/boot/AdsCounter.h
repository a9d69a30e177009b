#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/data/FieldReader.h"
#include "game/core/GameEventState.h"
#include "game/core/GameState.h"

class IGameStateBroker;
class IGameEventStateBroker;
class InterstitialScript;

// The interstitial schedule: counts play time (every state but WaitingToStart) until
// `showAdsTime` has passed, then shows the interstitial at the next progress event listed
// in `adsTriggerGameEvents`, once per matching entry. "showInterAdsTime" and "canShowInter"
// of the remote configuration replace the designer's values before the first frame.
// Injected below an Injector marker; owned by its scene object.
class AdsCounter : public Component {
public:
    static constexpr const char* kShowAdsMethod = "ShowAds";

    InterstitialScript* interstitialScript = nullptr; // designer: the interstitial to show
    bool readyToShowAds = false;                      // an interstitial is due
    float showAdsTime = 60.0f; // seconds of play between two interstitials; scene and remote set it
    std::vector<GameEventState> adsTriggerGameEvents; // designer: events that show a due interstitial
    bool canShow = true;                              // interstitials enabled

    static void Describe(FieldList<AdsCounter>& f);

    void Inject(IObjectResolver& resolver) override;
    void Construct(IGameEventStateBroker* gameEventStateBroker, IGameStateBroker* gameStateBroker);

    void Start() override;
    void Update() override;

    // Clears the due flag, restarts the timer and shows the interstitial if one is loaded.
    void ShowAds();

    [[nodiscard]] float Timer() const { return _timer; }

private:
    void OnGameEvent(GameEventState gameEventState);
    void ReadRemoteConfig();

    IGameStateBroker* _gameStateBroker = nullptr;
    IGameEventStateBroker* _gameEventStateBroker = nullptr;
    GameState _currentGameState = GameState::WaitingToStart; // mirrored from the broker
    float _timer = 0.0f; // seconds of play since the last interstitial, 0..showAdsTime
};
