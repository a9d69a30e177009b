/*
 * Turns looks at the scene into running totals by comparing each look with the one before. Observe
 * fills a table per kind of object between Begin and Commit, reads the previous look through Last,
 * and adds to a total where the two differ. NewSession empties the three tables but leaves the
 * totals, so they go on growing over sessions.
 */
#include "bot/PlayCounters.h"

#include "engine/core/World.h"
#include "game/hospital/Customer.h"
#include "game/hospital/EmergencyRoom.h"
#include "game/hospital/ExaminationRoom.h"

void PlayCounters::NewSession() {
    _patients.Clear();
    _roomDirty.Clear();
    _serum.Clear();
}

void PlayCounters::Observe(World& world) {
    Scene& scene = world.GetScene();
    _patients.Begin();
    for (Customer* customer : scene.ObjectsOfType<Customer>()) {
        const int id = customer->GetGameObject().GetInstanceID();
        const Seen* before = _patients.Last(id);
        if (!before) ++patientsSpawned;
        // The flags are carried from look to look, so a patient who keeps the cafe as its target
        // for 300 frames adds one visit.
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
    _roomDirty.Begin();
    for (ExaminationRoom* room : scene.ObjectsOfType<ExaminationRoom>(true)) {
        const bool dirty = !room->IsCleanAllRoomParts();
        const int id = room->GetInstanceID();
        // A room's first look is just recorded: with nothing to compare, dirt already there is not
        // an examination.
        if (const bool* before = _roomDirty.Last(id); before && dirty != *before) {
            if (dirty)
                ++examsDone;
            else
                ++roomsCleaned;
        }
        _roomDirty.Set(id, dirty);
    }
    _roomDirty.Commit();
    // Serum goes onto the places when it is delivered and one is used up per treatment.
    _serum.Begin();
    for (EmergencyRoom* room : scene.ObjectsOfType<EmergencyRoom>(true)) {
        const int count = room->SerumCount();
        const int id = room->GetInstanceID();
        if (const int* before = _serum.Last(id)) {
            // From 2 to 5 adds 3 delivered; from 5 to 4 adds one treatment.
            if (count > *before)
                serumDelivered += count - *before;
            else if (count < *before)
                emergenciesDone += *before - count;
        }
        _serum.Set(id, count);
    }
    _serum.Commit();
}
