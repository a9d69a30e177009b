#pragma once

class RDataOpen;

// The hook a zone's contents use to set themselves up when the zone opens: right after
// a zone switches on an object of its openList, every component on that object that
// implements this is called, on the first opening and on each restore of an open zone
// at start-up. The optional room upgrades use it to show the saved furnishing and to
// offer their choice panel once.
class IOpenedByZone {
public:
    virtual ~IOpenedByZone() = default;
    virtual void OnOpenedByZone(RDataOpen& rDataOpen) = 0;
};
