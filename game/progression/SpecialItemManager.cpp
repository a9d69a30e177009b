/*
 * Presents one offered item at a time and hands its grant action to the rewarded ad.
 * ShowSpecialItemPanel stores the action and fills the labels, so it has to run before a claim.
 * Button presses arrive by name through OnSignal, and both ways out go through
 * ExitSpecialItemPanel, which sets the game running again.
 */
#include "game/progression/SpecialItemManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/boot/RewardedScript.h"
#include "game/progression/SpecialItemSO.h"

void SpecialItemManager::Describe(FieldList<SpecialItemManager>& f) {
    f.Field("specialItemPanel", &SpecialItemManager::specialItemPanel)
        .Field("wonImage", &SpecialItemManager::wonImage)
        .Field("wonItemNameText", &SpecialItemManager::wonItemNameText)
        .Field("wonAttributeText", &SpecialItemManager::wonAttributeText)
        .Field("rewardedScript", &SpecialItemManager::rewardedScript);
}

void SpecialItemManager::ShowSpecialItemPanel(const SpecialItemSO& specialItemSO, std::function<void()> wonAttribute) {
    if (_gameStateBroker) _gameStateBroker->SetGameFocusUI();
    // Replaces the action of the previous offer, so a claim applies to the item shown last.
    _wonAttributeCallBack = std::move(wonAttribute);
    if (wonItemNameText) wonItemNameText->text = specialItemSO.itemNameText;
    if (wonImage) wonImage->sprite = specialItemSO.itemTexture; // the whole picture
    if (wonAttributeText) wonAttributeText->text = specialItemSO.itemEarnText;
    if (specialItemPanel)
        specialItemPanel->SetActive(true);
    else
        Debug::LogError("SpecialItemManager '{}': no specialItemPanel set; the offer cannot be seen", Name());
}

// The reward travels through the callback, so the last argument, where UpgradeRoomManager passes
// itself, stays null.
void SpecialItemManager::OnClickSpecialItemButton() {
    // The ad treats both pickups alike: MoneyBox stands for "call the grant action".
    if (rewardedScript)
        rewardedScript->ShowRewardedAd(SpecialItemType::MoneyBox, _wonAttributeCallBack, nullptr);
    else
        Debug::LogError("SpecialItemManager '{}': no rewardedScript set; the item cannot be claimed", Name());
    // Runs whether or not an ad could be requested, so the player is not left in the UI state.
    ExitSpecialItemPanel();
}

void SpecialItemManager::ExitSpecialItemPanel() {
    if (specialItemPanel) specialItemPanel->SetActive(false);
    if (_gameStateBroker) _gameStateBroker->SetGameRunning();
}

// The names must match the button bindings exactly. False tells the caller that the signal was not
// handled here.
bool SpecialItemManager::OnSignal(const std::string& method, const std::string&) {
    if (method == "OnClickSpecialItemButton")
        OnClickSpecialItemButton();
    else if (method == "ExitSpecialItemPanel")
        ExitSpecialItemPanel();
    else
        return false;
    return true;
}
