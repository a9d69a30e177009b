/*
 * Offers a room's two furnishings and installs the one the player gets. ShowUpgradeRoomPanel
 * remembers the rooms and their id, and ApplyOption later works on that remembered pair. Option 0
 * reaches ApplyOption directly from the button, option 1 by way of the rewarded ad calling back
 * ShowOptionRoomReward. ApplyOption then saves the choice and returns game state and camera to the
 * player.
 */
#include "game/progression/UpgradeRoomManager.h"

#include <charconv>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "game/boot/RewardedScript.h"
#include "game/progression/ICamFollowObject.h"
#include "game/save/RDataOpen.h"

void UpgradeRoomManager::Describe(FieldList<UpgradeRoomManager>& f) {
    f.Field("upgradeRoomImage1", &UpgradeRoomManager::upgradeRoomImage1)
        .Field("upgradeRoomImage2", &UpgradeRoomManager::upgradeRoomImage2)
        .Field("rewardedScript", &UpgradeRoomManager::rewardedScript)
        .Field("_upgradeRoomPanel", &UpgradeRoomManager::_upgradeRoomPanel);
}

void UpgradeRoomManager::Inject(IObjectResolver& resolver) {
    // The container knows the rig only by its own class, which lives in a library built
    // on this one: it is found in the scene by its interface, inactive objects included.
    Construct(resolver.Resolve<RDataOpen>(), resolver.Resolve<IGameStateBroker>(),
              GetScene().FindObjectOfType<ICamFollowObject>(true));
}

void UpgradeRoomManager::Construct(RDataOpen* rDataOpen, IGameStateBroker* gameStateBroker,
                                   ICamFollowObject* camFollowObject) {
    _rDataOpen = rDataOpen;
    _gameStateBroker = gameStateBroker;
    _camFollowObject = camFollowObject;
    // Only a warning, because each use of the rig checks for null and the offer works without it.
    if (!_camFollowObject)
        Debug::LogWarning("UpgradeRoomManager '{}': no camera rig (ICamFollowObject) in the scene; the camera will not "
                          "show upgraded rooms",
                          Name());
}

void UpgradeRoomManager::ShowUpgradeRoomPanel(const std::vector<GameObject*>& optionRooms,
                                              const std::vector<std::string>& roomTextures, int upgradeInstanceId) {
    constexpr size_t optionCount = 2; // the free furnishing and the advertised one
    // Logs and carries on with what was given. With one room and one picture, the first image is
    // set, option 0 can be taken, and ApplyOption refuses option 1.
    if (optionRooms.size() < optionCount || roomTextures.size() < optionCount)
        Debug::LogError("UpgradeRoomManager: the upgrade {} has {} rooms and {} pictures; it needs two of each",
                        upgradeInstanceId, optionRooms.size(), roomTextures.size());
    if (upgradeRoomImage1 && !roomTextures.empty()) upgradeRoomImage1->sprite = roomTextures[0];
    if (upgradeRoomImage2 && roomTextures.size() > 1) upgradeRoomImage2->sprite = roomTextures[1];
    if (_upgradeRoomPanel) _upgradeRoomPanel->SetActive(true);
    if (_gameStateBroker) _gameStateBroker->SetGameFocusRoom();
    // The camera is aimed at the first option's transform, whichever furnishing is chosen later.
    if (_camFollowObject && !optionRooms.empty() && optionRooms[0])
        _camFollowObject->SetTargetTransform(&optionRooms[0]->GetTransform(), {});
    // Rooms and id are replaced together, so the choice is saved under the id of the rooms it
    // switches.
    _optionRooms = optionRooms;
    _upgradeInstanceId = upgradeInstanceId;
    // Saved before any answer: the room is offered once, even if the app dies meanwhile.
    if (_rDataOpen) _rDataOpen->SetOptionRoomUpgradeDone(false, upgradeInstanceId);
}

void UpgradeRoomManager::ShowOptionRoom(int optionRoomIndex) {
    // Any index other than 0 leads to the ad, and the index itself is not kept: the reward
    // installs option 1.
    if (optionRoomIndex == 0) {
        ApplyOption(0);
        return;
    }
    // The panel stays open until the reward arrives or the free option is taken.
    if (rewardedScript)
        rewardedScript->ShowRewardedAd(SpecialItemType::Room, {}, this);
    else
        Debug::LogError("UpgradeRoomManager '{}': no rewardedScript set; the advertised option cannot be had", Name());
}

// Reached through IOptionRoomReward, which is why ShowOptionRoom passes this object to the ad and
// leaves the callback empty.
void UpgradeRoomManager::ShowOptionRoomReward() { ApplyOption(1); }

void UpgradeRoomManager::ApplyOption(int index) {
    // Before the first offer the list is empty, so even option 0 is refused (0 <= 0). With two
    // rooms, index 1 passes because 2 <= 1 is false. Returning here leaves rooms, save and game
    // state as they were.
    if (_optionRooms.size() <= static_cast<size_t>(index)) {
        Debug::LogError(
            "UpgradeRoomManager: option {} chosen but the room on the panel has {} options; nothing changed", index,
            _optionRooms.size());
        return;
    }
    // Everything goes off before the chosen room goes on; the other order would switch the chosen
    // room off again.
    for (GameObject* room : _optionRooms)
        if (room) room->SetActive(false);
    if (GameObject* chosen = _optionRooms[static_cast<size_t>(index)]) chosen->SetActive(true);
    if (_rDataOpen) _rDataOpen->SetOptionOpenValue(index, _upgradeInstanceId);
    // Undoes the room focus and the camera target set by ShowUpgradeRoomPanel.
    if (_gameStateBroker) _gameStateBroker->SetGameRunning();
    if (_camFollowObject) _camFollowObject->SetPlayerTransform();
    HideUpgradeRoomPanel();
}

// Switches the panel object only; game state and camera are handed back in ApplyOption.
void UpgradeRoomManager::HideUpgradeRoomPanel() {
    if (_upgradeRoomPanel) _upgradeRoomPanel->SetActive(false);
}

bool UpgradeRoomManager::OnSignal(const std::string& method, const std::string& argument) {
    if (method == "HideUpgradeRoomPanel") {
        HideUpgradeRoomPanel();
        return true;
    }
    if (method != "ShowOptionRoom") return false;
    int index = 0;
    const auto [end, error] = std::from_chars(argument.data(), argument.data() + argument.size(), index);
    // The whole argument must be a number: "1" is accepted, "1a" stops early at the letter, and an
    // empty string or one with a leading space fails to parse.
    if (error != std::errc{} || end != argument.data() + argument.size()) {
        Debug::LogError("UpgradeRoomManager '{}': ShowOptionRoom needs an option index (\"0\" or \"1\"), got \"{}\"",
                        Name(), argument);
        // Still true: the signal was meant for this object, only its argument was unusable.
        return true;
    }
    ShowOptionRoom(index);
    return true;
}
