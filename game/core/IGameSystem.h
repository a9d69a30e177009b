#pragma once

// State requests that on-screen controls can be bound to; no component calls them.
class IGameSystem {
public:
    virtual ~IGameSystem() = default;
    virtual void SetGameRightRoom() = 0;
    virtual void SetGameLeftRoom() = 0;
    virtual void SetGameRunning() = 0;
    virtual void SetGameFocusRoom() = 0;
    virtual void SetGameFocusTutorial() = 0;
    virtual void SetGameFocusUI() = 0;
};
