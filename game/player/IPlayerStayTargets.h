#pragma once

// What the player's stay counter tells the reception desk it stands at. The reception
// lives in a subsystem built on this one, so it implements this instead of the counter
// naming it: ReceptionManager sets its isCalling.
class IReceptionCalling {
public:
    virtual ~IReceptionCalling() = default;
    virtual void SetCalling(bool isCalling) = 0;
};

// What the stay counter tells a room part it stands on. RoomPart implements it:
// SetCleanTimeAndCall sets isCleaningCall and the part's total cleaning time (seconds);
// SetCleaningCall writes isCleaningCall (false pauses the cleaning progress).
class IRoomPartCleaning {
public:
    virtual ~IRoomPartCleaning() = default;
    virtual void SetCleanTimeAndCall(float time) = 0;
    virtual void SetCleaningCall(bool isCleaningCall) = 0;
};
