#pragma once
#include <functional>

#include "game/boot/FullScreenAdScript.h"
#include "game/boot/SpecialItemType.h"

class IOptionRoomReward;

// The one way the game asks for a rewarded advertisement. Keeps one loaded from the
// moment it is created; when the viewer has watched one to the end it hands the reward
// back to the latest request (the special item's grant action, or the room-upgrade
// panel) and sends "Rw_watched", once the ad has closed and the player is back. Closing
// early grants nothing. Owned by its scene object.
class RewardedScript : public FullScreenAdScript {
public:
    static constexpr const char* kLoadMethod = "LoadRewardedAd"; // name of the delayed retry

    RewardedScript();

    void Awake() override { InitializeRewardedAds(); }

    void InitializeRewardedAds();

    // Stores the request, replacing any earlier one, and shows the loaded ad; without one,
    // does nothing and the request stays stored. `wonAttribute` is required for Bicycle and
    // MoneyBox, `upgradeRoomManager` for Room (it must live as long as this component).
    void ShowRewardedAd(SpecialItemType specialItem, std::function<void()> wonAttribute,
                        IOptionRoomReward* upgradeRoomManager);

    [[nodiscard]] SpecialItemType StoredSpecialItemType() const { return _specialItemType; }
    // Game seconds when the last rewarded ad closed; negative before the first.
    [[nodiscard]] double LastClosedAt() const { return _lastClosedAt; }

protected:
    void RequestLoad() override;

private:
    void OnRewardReceived();

    SpecialItemType _specialItemType = SpecialItemType::Bicycle; // what the stored request is for
    std::function<void()> _wonAttributeCallBack;                 // the special item's grant action, or none
    IOptionRoomReward* _upgradeRoomManager = nullptr;            // the room-upgrade panel, or none
    bool _rewardEarned = false; // the ad on screen has granted its reward; handed back when it closes
    double _lastClosedAt = -1.0; // game seconds; negative: none closed yet
};
