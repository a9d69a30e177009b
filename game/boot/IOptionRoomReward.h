#pragma once

// The room-upgrade panel as the rewarded advertisement sees it: told when the viewer
// has earned the advertised furnishing. UpgradeRoomManager implements it.
class IOptionRoomReward {
public:
    virtual ~IOptionRoomReward() = default;
    // Installs the second furnishing option of the room on the panel and returns the game to Running.
    virtual void ShowOptionRoomReward() = 0;
};
