/*
 * Relays trigger contacts to the touched object: staying in a volume repeats the call that starts
 * its work, and leaving sends the call that ends it. The volume's tag picks the branch, and Target
 * then finds the interface on its object. Volumes with other tags are ignored.
 */
#include "game/player/PlayerStayCounter.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/player/IPlayerStayTargets.h"
#include "game/player/Tags.h"

template <class T> T* PlayerStayCounter::Target(Collider& other, const char* needs) {
    GameObject& object = other.GetGameObject();
    T* target = object.GetComponent<T>();
    // The insert runs only when the component is missing, and its second is true just the first
    // time an id goes in, so repeated stay callbacks log one error.
    if (!target && _reported.insert(object.GetInstanceID()).second)
        Debug::LogError("PlayerStayCounter: volume '{}' is tagged \"{}\" but has no {}", object.Name(), object.Tag(),
                        needs);
    return target;
}

void PlayerStayCounter::OnTriggerStay(Collider& other) {
    if (other.CompareTag(Tags::RECEPTION)) {
        if (auto* reception = Target<IReceptionCalling>(other, "ReceptionManager")) reception->SetCalling(true);
    } else if (other.CompareTag(Tags::ROOMPART)) {
        if (!playerDataSO) {
            if (_reported.insert(GetInstanceID()).second)
                Debug::LogError("PlayerStayCounter on '{}': playerDataSO is not set, cannot clean", Name());
            return;
        }
        if (auto* part = Target<IRoomPartCleaning>(other, "RoomPart"))
            part->SetCleanTimeAndCall(playerDataSO->roomCleanSpeedTime);
    }
}

void PlayerStayCounter::OnTriggerExit(Collider& other) {
    if (other.CompareTag(Tags::RECEPTION)) {
        if (auto* reception = Target<IReceptionCalling>(other, "ReceptionManager")) reception->SetCalling(false);
    } else if (other.CompareTag(Tags::ROOMPART)) {
        if (auto* part = Target<IRoomPartCleaning>(other, "RoomPart")) part->SetCleaningCall(false);
    }
}
