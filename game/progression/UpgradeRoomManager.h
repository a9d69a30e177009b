#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ISignalReceiver.h"
#include "engine/data/FieldReader.h"
#include "engine/di/IObjectResolver.h"
#include "game/boot/IOptionRoomReward.h"
#include "game/core/IGameStateBroker.h"

class Image;
class RDataOpen;
class RewardedScript;
class ICamFollowObject;

// The room-upgrade panel: pictures of a room's two furnishings while the camera shows
// the room (FocusRoom). Option 0 is taken at once; option 1 asks for a rewarded ad and
// is installed when the reward arrives. The offer is saved as made the moment the panel
// opens, so each room is offered once. Keeps only the latest room offered. Registered in
// the container as itself; uses the zone records, the state broker and the camera rig
// (found in the scene by its interface); the panel and images are scene objects.
class UpgradeRoomManager : public Component, public IOptionRoomReward, public ISignalReceiver {
public:
    static void Describe(FieldList<UpgradeRoomManager>& f);
    void Inject(IObjectResolver& resolver) override;
    void Construct(RDataOpen* rDataOpen, IGameStateBroker* gameStateBroker, ICamFollowObject* camFollowObject);

    // Opens the panel for the room whose options and RoomOptionalUpgrade id are given.
    void ShowUpgradeRoomPanel(const std::vector<GameObject*>& optionRooms, const std::vector<std::string>& roomTextures,
                              int upgradeInstanceId);
    // The panel's buttons: 0 takes the free option, any other index asks for the ad.
    void ShowOptionRoom(int optionRoomIndex);
    // The ad's reward: installs option 1.
    void ShowOptionRoomReward() override;
    void HideUpgradeRoomPanel();

    // Button bindings: "ShowOptionRoom" with "0" or "1", "HideUpgradeRoomPanel".
    bool OnSignal(const std::string& method, const std::string& argument) override;

    [[nodiscard]] int UpgradeInstanceId() const { return _upgradeInstanceId; }

    Image* upgradeRoomImage1 = nullptr; // picture of option 0
    Image* upgradeRoomImage2 = nullptr; // picture of option 1
    RewardedScript* rewardedScript = nullptr;

private:
    // Shows option `index` alone, saves it, and gives the game back to the player.
    void ApplyOption(int index);

    RDataOpen* _rDataOpen = nullptr;
    IGameStateBroker* _gameStateBroker = nullptr;
    ICamFollowObject* _camFollowObject = nullptr;
    GameObject* _upgradeRoomPanel = nullptr;
    std::vector<GameObject*> _optionRooms; // options of the room on the panel; empty before the first offer
    int _upgradeInstanceId = 0;            // its RoomOptionalUpgrade's instance id
};
