#pragma once
#include "engine/core/Component.h"
#include "engine/data/FieldReader.h"
#include "game/hospital/RoomArea.h"

class PlayableDirector;

// What examination and emergency rooms share: whether a patient is assigned, the area,
// the patient's place and the treatment sequence. The room's visible content sits in its
// direct children, which stay inactive until a purchasable zone opens the room.
class RoomBase : public Component {
public:
    // Opened: at least one direct child is active in the hierarchy.
    [[nodiscard]] bool HasActive() const;
    // Free for a patient (forCleaner false) or for the cleaner (true).
    [[nodiscard]] virtual bool IsAvailable(bool forCleaner) const = 0;

    bool isEmpty = true;                          // no patient assigned; cleared when one is sent here
    RoomArea area = RoomArea::Area1;              // Area1..Area3
    Transform* customerHolder = nullptr;          // the patient's place during treatment
    PlayableDirector* customerDirector = nullptr; // the treatment sequence; its duration is the treatment time

protected:
    template <class T> static void DescribeBase(FieldList<T>& f) {
        f.Field("isEmpty", &RoomBase::isEmpty)
            .Field("area", &RoomBase::area)
            .Field("customerHolder", &RoomBase::customerHolder)
            .Custom("customerDirector",
                    [](T& room, const nlohmann::json& j, LoadContext& ctx) { ReadDirector(room, j, ctx); });
    }

private:
    // Read out of line so that this header does not pull in the animation module's
    // Multicast, whose name the game core's broker header also defines.
    static void ReadDirector(RoomBase& room, const nlohmann::json& j, LoadContext& ctx);
};
