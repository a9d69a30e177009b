#include "bot/PlayCounters.h"

#include "engine/core/World.h"
#include "game/hospital/Customer.h"
#include "game/hospital/EmergencyRoom.h"
#include "game/hospital/ExaminationRoom.h"

void PlayCounters::NewSession() {
    _patients.Clear();
    _roomDirty.clear();
    _serum.clear();
}

void PlayCounters::Observe(World& world) {
    Scene& scene = world.GetScene();
    _patients.Begin();
    for (Customer* customer : scene.ObjectsOfType<Customer>()) {
        const int id = customer->GetGameObject().GetInstanceID();
        const Seen* before = _patients.Last(id);
        if (!before) ++patientsSpawned;
        Seen seen = before ? *before : Seen{};
        if (!seen.called && customer->TargetLocation() == LocationType::ExaminationRoom && customer->TargetRoom()) {
            seen.called = true;
            ++patientsCalled;
        }
        if (!seen.cafe && customer->TargetLocation() == LocationType::Cafe) {
            seen.cafe = true;
            ++cafeVisits;
        }
        _patients.Set(id, seen);
    }
    _patients.Commit();

    // Every examination leaves its room dirty; cleaning makes it clean again.
    for (ExaminationRoom* room : scene.ObjectsOfType<ExaminationRoom>(true)) {
        const bool dirty = !room->IsCleanAllRoomParts();
        auto [it, fresh] = _roomDirty.emplace(room->GetInstanceID(), dirty);
        if (!fresh && dirty != it->second) {
            if (dirty)
                ++examsDone;
            else
                ++roomsCleaned;
        }
        it->second = dirty;
    }
    // Serum goes onto the places when it is delivered and one is used up per treatment.
    for (EmergencyRoom* room : scene.ObjectsOfType<EmergencyRoom>(true)) {
        const int count = room->SerumCount();
        auto [it, fresh] = _serum.emplace(room->GetInstanceID(), count);
        if (!fresh) {
            if (count > it->second)
                serumDelivered += count - it->second;
            else if (count < it->second)
                emergenciesDone += it->second - count;
        }
        it->second = count;
    }
}
