/*
 * Tells whether a room is open from the state of its direct children, and reads its treatment
 * director from JSON.
 */
#include "game/hospital/RoomBase.h"

#include "engine/animation/PlayableDirector.h"
#include "engine/core/GameObject.h"

bool RoomBase::HasActive() const {
    // A room without children counts as closed.
    for (Transform* child : GetTransform().Children())
        if (child->GetGameObject().ActiveInHierarchy()) return true;
    return false;
}

void RoomBase::ReadDirector(RoomBase& room, const nlohmann::json& j, LoadContext& ctx) {
    FieldReader<PlayableDirector*>::Read(j, ctx, room.customerDirector);
}
