#pragma once
#include <memory>
#include <set>

#include "engine/core/Component.h"
#include "engine/data/FieldReader.h"
#include "game/player/PlayerDataSO.h"

// On the player: while the player stands in the reception desk's volume the desk calls
// patients, and while it stands on a room part the part is cleaned. Talks to the
// component on the volume's object through IReceptionCalling and IRoomPartCleaning.
class PlayerStayCounter : public Component {
public:
    std::shared_ptr<PlayerDataSO> playerDataSO; // only roomCleanSpeedTime is read

    static void Describe(FieldList<PlayerStayCounter>& f) { f.Field("playerDataSO", &PlayerStayCounter::playerDataSO); }

    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    template <class T> T* Target(Collider& other, const char* needs);

    std::set<int> _reported; // objects already named in a configuration error, so it is logged once
};
