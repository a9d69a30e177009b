/*
 * Measures a run frame by frame. Observe works out the time since the last look, then runs one
 * step each for the queue, emergency patients, notes, special items, zones and staff; these
 * compare the scene with what earlier looks kept and add to the totals. The Take methods hand out
 * a figure and reset it, so a call covers the span since the one before. NewSession forgets what
 * was seen of living objects, while totals, zone states and staff counts stay.
 */
#include "bot/RunWatch.h"

#include <algorithm>
#include <cstddef>
#include <functional>

#include "engine/core/World.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/pool/PoolManager.h"
#include "game/cafe/Waiter.h"
#include "game/economy/MoneyDrop.h"
#include "game/hospital/Cleaner.h"
#include "game/hospital/Customer.h"
#include "game/hospital/EmergencyRoom.h"
#include "game/hospital/ExaminationRoom.h"
#include "game/hospital/ReceptionManager.h"
#include "game/hospital/RoomManager.h"
#include "game/progression/OpenScript.h"
#include "game/progression/SpecialItem.h"
#include "game/progression/SpecialItemManager.h"
#include "game/save/RDataOpen.h"

namespace {

constexpr float MovingSpeed = 0.1f; // metres per second: an agent slower than this stands

int NoteKind(const Component& component) { return dynamic_cast<const MoneyDrop*>(&component) ? 0 : -1; }
using HeardNotes = HeardChangesFor<RunWatch>;

} // namespace

std::string RunWatch::ZoneLabel(const std::string& objectName, int saveId) {
    std::string name = objectName;
    // Searching with rfind from position 0 matches at the very start alone: "Zone Room" with id 4
    // gives "Room #4", while a name with "Zone " further in stays whole.
    if (name.rfind("Zone ", 0) == 0) name.erase(0, 5);
    // Several zones share a name ("Room"); the save id tells them apart and never changes.
    return name + " #" + std::to_string(saveId);
}

std::optional<double> RunWatch::Share::Value() const {
    // Nobody hired means no share rather than a share of 0, and avoids dividing by zero. Cleaners
    // add a frame apiece, so two hired for 100 frames with one busy throughout give 100 / 200 =
    // 0.5.
    if (hired == 0) return std::nullopt;
    return static_cast<double>(busy) / static_cast<double>(hired);
}

void RunWatch::NewSession() {
    // Emptying the last look keeps patients of the ended session from being booked as called at
    // the next one.
    _queued.Clear();
    _emergencyWait.Clear();
    _notesScene = nullptr; // every note is looked at afresh, as never seen
    _itemShown.clear();
    _panelShown = false;
    _player = {};
}

const GameObject* RunWatch::Player(Scene& scene) {
    // The kept object serves only while it exists, belongs to this scene, is switched on and
    // carries the tag; otherwise the search runs again. The result can be null.
    if (const GameObject* kept = _player.Get();
        kept && &kept->GetScene() == &scene && kept->ActiveInHierarchy() && kept->CompareTag("Player"))
        return kept;
    GameObject* found = scene.FindWithTag("Player");
    _player = Ref<GameObject>(found);
    return found;
}

void RunWatch::Observe(World& world, double runSeconds) {
    // A clock that steps back gives a frame of 0, so no serum wait can shrink. From 10.00 to
    // 10.02, a patient without serum is charged 0.02 s.
    const double frame = std::max(0.0, runSeconds - _lastRunSeconds);
    _lastRunSeconds = runSeconds;
    ObserveQueue(world, runSeconds);
    ObservePatients(world, frame);
    ObserveNotes(world);
    ObserveSpecialItems(world);
    ObserveZones(world, runSeconds);
    ObserveStaff(world);
}

void RunWatch::ObserveQueue(World& world, double runSeconds) {
    const auto* reception = world.GetScene().FindObjectOfType<ReceptionManager>();
    _queued.Begin();
    if (reception)
        for (const Transform* patient : reception->customers) {
            if (!patient) continue;
            const int id = patient->GetGameObject().GetInstanceID();
            if (_queued.HasNow(id)) continue; // a patient queues once, however often it is listed
            const double* since = _queued.Last(id);
            // A patient keeps the time it was first seen queueing: first seen at 12.0 and still
            // there at 15.5, it has waited 3.5 s.
            const double joined = since ? *since : runSeconds;
            _queued.Set(id, joined);
            _spanWaitMax = std::max(_spanWaitMax, runSeconds - joined);
        }
    // Must come before the loop below: after the commit, Last reads this look and Replaced the one
    // before it, so an id in the second but not in the first has left.
    _queued.Commit();
    // Whoever left the queue was called to a room (patients leave it no other way).
    for (const auto& [id, since] : _queued.Replaced())
        if (!_queued.Last(id)) {
            const double waited = runSeconds - since;
            receptionWaitMax = std::max(receptionWaitMax, waited);
            receptionWaitTotal += waited;
            ++receptionCalls;
        }
    _queueLength = static_cast<int>(_queued.Size());
}

void RunWatch::ObservePatients(World& world, double frame) {
    Scene& scene = world.GetScene();
    _emergencyWait.Begin();
    int inside = 0;
    int emergency = 0;
    for (const Customer* customer : scene.ObjectsOfType<Customer>()) {
        ++inside;
        if (customer->TargetLocation() != LocationType::EmergencyRoom) continue;
        const auto* room = dynamic_cast<const EmergencyRoom*>(customer->TargetRoom());
        const int id = customer->GetGameObject().GetInstanceID();
        const double* before = _emergencyWait.Last(id);
        double waited = before ? *before : 0.0;
        // Time with serum in the room adds nothing but does not reset the sum. A patient sent
        // elsewhere drops out of the table and would begin from 0 again.
        if (room && room->SerumCount() == 0) {
            waited += frame;
            ++emergency;
        }
        if (!_emergencyWait.HasNow(id)) _emergencyWait.Set(id, waited);
        emergencyWaitMax = std::max(emergencyWaitMax, waited);
    }
    _emergencyWait.Commit();
    _patientsInside = inside;
    _emergencyWaiting = emergency;
    // Borrowed, not owned: DirtyRooms may be asked only while this scene still exists.
    _scene = &scene;
}

int RunWatch::DirtyRooms() const {
    if (!_scene) return 0;
    int dirty = 0;
    for (const ExaminationRoom* room : _scene->ObjectsOfType<ExaminationRoom>())
        if (!room->IsCleanAllRoomParts()) ++dirty;
    return dirty;
}

void RunWatch::ObserveNotes(World& world) {
    Scene& scene = world.GetScene();
    const GameObject* player = Player(scene);
    auto* heard = world.GetSystem<HeardNotes>();
    if (!heard) {
        heard = &world.AddSystem(std::make_unique<HeardNotes>(&NoteKind));
        _notesScene = nullptr; // a new world: nothing kept was heard in it
    }
    if (auto* pools = world.GetSystem<PoolManager>()) heard->ListenTo(*pools);
    auto& entries = _notes.Entries();
    // A lost log can't say what changed, so the records are rebuilt from the scene, as they are
    // for another scene.
    const bool afresh = _notesScene != &scene || heard->Lost();
    if (afresh) {
        _notes.Clear();
        for (MoneyDrop* note : scene.ObjectsOfType<MoneyDrop>(true)) _notes.Add(0, note->GetGameObject(), *note);
        _notes.Sort();
        _notesScene = &scene;
        _looseNotes = 0;
    }
    if (afresh || player != _notesPlayer) {
        // Every note, as after a session's start or with another player to be on.
        _notesChanged.resize(entries.size());
        for (size_t i = 0; i < _notesChanged.size(); ++i) _notesChanged[i] = i;
        _notesPlayer = player;
    } else {
        _notes.Apply(heard->Events(), {}, _notesChanged);
        for (const NoteSeen& gone : _notes.Removed()) _looseNotes -= gone.loose ? 1 : 0;
    }
    // Both branches have taken in these events by now; left in the log, they would be applied
    // again at the next look.
    heard->Clear();
    for (const size_t i : _notesChanged) {
        auto& entry = entries[i];
        const GameObject& object = *entry.object;
        const NoteSeen before = entry.record;
        NoteSeen now{false, before.collected, false};
        if (object.ActiveInHierarchy()) {
            const bool onPlayer = player && object.GetTransform().IsChildOf(player->GetTransform());
            // A note not shown at the last look is a new one, and so is one that was
            // collected and now lies loose again.
            const bool fresh = !before.shown || (before.collected && !onPlayer);
            // A pooled note traced: it appears loose (dropped +1, loose +1), moves onto the player
            // (collected +1, loose -1), is switched off (shown false) and comes back loose, which
            // is fresh again (dropped +1, loose +1).
            if (fresh) ++notesDropped;
            bool collected = fresh ? false : before.collected;
            // A note first seen already on the player counts as dropped and collected in the same
            // look, so collected notes can't outnumber dropped ones.
            if (onPlayer && !collected) {
                ++notesCollected;
                collected = true;
            }
            now = {true, collected, !onPlayer};
        }
        _looseNotes += (now.loose ? 1 : 0) - (before.loose ? 1 : 0);
        entry.record = now;
    }
}

void RunWatch::ObserveSpecialItems(World& world) {
    Scene& scene = world.GetScene();
    // An item is hidden again only by its grant action: shown, then hidden, is a claim.
    for (const SpecialItem* item : scene.ObjectsOfType<SpecialItem>(true)) {
        const bool shown = item->GetGameObject().ActiveInHierarchy();
        auto [it, fresh] = _itemShown.emplace(item->GetGameObject().GetInstanceID(), shown);
        if (!fresh && it->second && !shown) ++specialItemsClaimed;
        it->second = shown;
    }
    const auto* manager = scene.FindObjectOfType<SpecialItemManager>(true);
    const bool panel = manager && manager->specialItemPanel && manager->specialItemPanel->ActiveInHierarchy();
    if (panel && !_panelShown) ++specialItemsOffered;
    _panelShown = panel;
}

void RunWatch::ObserveZones(World& world, double runSeconds) {
    ISaveStore* store = world.Service<ISaveStore>();
    if (!store) return;
    // Reading every zone's record each frame would cost more than the frame: twice a second is plenty.
    constexpr double CheckSeconds = 0.5;
    // The start value of -1 lets the first look through at once. An opening is dated by the check
    // that finds it: open at 10.1 with checks at 10.0 and 10.5, it is listed at 10.5.
    if (_lastZoneCheck >= 0.0 && runSeconds - _lastZoneCheck < CheckSeconds) return;
    _lastZoneCheck = runSeconds;
    const RDataOpen open(*store);
    for (const OpenScript* zone : world.GetScene().ObjectsOfType<OpenScript>(true)) {
        const bool isOpen = open.GetOpenDone(zone->saveId) && open.GetOpenValue(zone->saveId) == 0;
        // Keyed by save id and kept over sessions, so a zone that stays open is not listed again
        // in the next session.
        auto [it, fresh] = _zoneOpen.emplace(zone->saveId, isOpen);
        // A zone found open at its first look was opened in an earlier run: it has no time here.
        if (!fresh && isOpen && !it->second)
            _zonesOpened.push_back({ZoneLabel(zone->GetGameObject().Name(), zone->saveId), runSeconds});
        it->second = isOpen;
    }
}

void RunWatch::ObserveStaff(World& world) {
    Scene& scene = world.GetScene();
    if (const auto* reception = scene.FindObjectOfType<ReceptionManager>();
        reception && reception->receptionist && reception->receptionist->ActiveInHierarchy()) {
        ++_receptionist.hired;
        // The receptionist works exactly while the call bar can fill: a patient queues and
        // an examination room is free (RoomManager::HasAvailableAnyRoom, with the casts kept).
        if (const auto* rooms = scene.FindObjectOfType<RoomManager>(); rooms && !reception->customers.empty()) {
            // Sizes are compared first because this std::equal reads as many rooms as the kept
            // list has. The id check catches another room made at the address of a deleted one,
            // whose kept cast would be wrong.
            const bool same = _examRooms.size() == rooms->rooms.size() &&
                              std::equal(_examRooms.begin(), _examRooms.end(), rooms->rooms.begin(),
                                         [](const RoomCast& kept, const RoomBase* room) {
                                             return kept.room == room && (!room || kept.id == room->GetInstanceID());
                                         });
            if (!same) {
                _examRooms.clear();
                for (RoomBase* room : rooms->rooms)
                    _examRooms.push_back({room, room ? room->GetInstanceID() : 0, dynamic_cast<ExaminationRoom*>(room)});
            }
            if (std::any_of(_examRooms.begin(), _examRooms.end(),
                            [](const RoomCast& kept) { return kept.exam && kept.exam->IsAvailable(false); }))
                ++_receptionist.busy;
        }
    }
    for (const Cleaner* cleaner : scene.ObjectsOfType<Cleaner>()) {
        ++_cleaners.hired;
        if (cleaner->IsCleaning()) ++_cleaners.busy;
    }
    for (const Waiter* waiter : scene.ObjectsOfType<Waiter>()) {
        ++_waiter.hired;
        const auto* agent = waiter->GetGameObject().GetComponent<NavMeshAgent>();
        const bool walking = agent && agent->IsActive() && glm::length(agent->Velocity()) > MovingSpeed;
        if (waiter->CarriedCup() || walking) ++_waiter.busy;
    }
}

RunWatch::StaffShares RunWatch::TakeStaffShares() {
    StaffShares shares{_receptionist.Value(), _cleaners.Value(), _waiter.Value()};
    _receptionist = _cleaners = _waiter = {};
    return shares;
}

double RunWatch::TakeLongestReceptionWait() {
    const double longest = _spanWaitMax;
    // Patients still queueing are measured from when they joined, not from here: joined at 100 and
    // the span taken at 160, the look at 161 gives 61 s.
    _spanWaitMax = 0.0;
    return longest;
}
