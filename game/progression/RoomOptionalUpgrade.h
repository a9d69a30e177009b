#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/data/FieldReader.h"
#include "game/progression/IOpenedByZone.h"

// A room that comes in two furnishings: option 0 is free, option 1 is granted by a
// rewarded ad. It sits on an object of a zone's openList; each time the zone opens (the
// first time and on every restore at start-up) it shows the saved option and, while its
// panel is still to be offered, offers the choice on the scene's UpgradeRoomManager. Its
// records are keyed by this component's instance id, which is stable for objects of a
// scene file, so the choice survives a restart. Owned by its object; the option objects
// are scene objects it only switches.
class RoomOptionalUpgrade : public Component, public IOpenedByZone {
public:
    static void Describe(FieldList<RoomOptionalUpgrade>& f);

    // Shows the saved furnishing, then offers the panel if "OPTION_OPEN_DONE_" + id is true.
    void OnOpenedByZone(RDataOpen& rDataOpen) override;

    // Switches option `index` on; the other options are left as they are.
    void ShowInitialRoom(int index);
    // Offers the choice on the scene's UpgradeRoomManager.
    void ShowUpgradeRoomPanel();

    [[nodiscard]] const std::vector<GameObject*>& Rooms() const { return _rooms; }

private:
    std::vector<GameObject*> _rooms;        // the furnishings: 0 free, 1 advertised; kept off in the scene
    std::vector<std::string> _roomTextures; // sprite names of their pictures on the panel, same order
};
