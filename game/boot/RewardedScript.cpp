#include "game/boot/RewardedScript.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/boot/IOptionRoomReward.h"
#include "game/core/Multicast.h"
#include "platform/IAnalytics.h"
#include "platform/ads/AdSettings.h"

RewardedScript::RewardedScript() : FullScreenAdScript(AdSettings::RewardedAdUnitId, kLoadMethod) {}

void RewardedScript::InitializeRewardedAds() {
    AdCallbacks own;
    // Closed, watched or not: the next ad is loaded at once. A reward earned under the ad
    // is handed back only now that the player is back in the game, so a timed reward (the
    // bicycle ride) does not start while the ad still covers the screen.
    own.onHidden = ListenerOf(this, [this](const AdInfo&) {
        _lastClosedAt = GetWorld().Time().time;
        RequestLoad();
        if (_rewardEarned) {
            _rewardEarned = false;
            OnRewardReceived();
        }
    });
    own.onRewardReceived = ListenerOf(this, [this](const AdInfo&, const AdReward&) { _rewardEarned = true; });
    Initialize(std::move(own), "reward_attempt");
}

void RewardedScript::RequestLoad() {
    if (Mediation()) Mediation()->LoadRewardedAd(adUnitId);
}

void RewardedScript::ShowRewardedAd(SpecialItemType specialItem, std::function<void()> wonAttribute,
                                    IOptionRoomReward* upgradeRoomManager) {
    _specialItemType = specialItem;
    _wonAttributeCallBack = std::move(wonAttribute);
    _upgradeRoomManager = upgradeRoomManager;
    if (Mediation() && Mediation()->IsRewardedAdReady(adUnitId)) Mediation()->ShowRewardedAd(adUnitId);
}

void RewardedScript::OnRewardReceived() {
    switch (_specialItemType) {
    case SpecialItemType::Bicycle:
    case SpecialItemType::MoneyBox:
        if (_wonAttributeCallBack)
            _wonAttributeCallBack();
        else
            Debug::LogError("RewardedScript: a reward for a special item arrived but its request carried no grant "
                            "action; nothing was granted (pass the item's grant action to ShowRewardedAd)");
        break;
    case SpecialItemType::Room:
        if (_upgradeRoomManager)
            _upgradeRoomManager->ShowOptionRoomReward();
        else
            Debug::LogError("RewardedScript: a room reward arrived but its request carried no room-upgrade manager; "
                            "nothing was installed (pass the manager to ShowRewardedAd)");
        break;
    }
    if (Analytics()) Analytics()->LogEvent("Rw_watched");
}
