#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bot/HeardChanges.h"
#include "bot/LastLook.h"
#include "engine/core/Component.h"

class ExaminationRoom;
class GameObject;
class MoneyDrop;
class Scene;
class World;

// What a level designer wants to know of a headless run beyond the play counts: how long
// patients wait at the desk and for serum, when each zone opens, how busy the hired staff
// are, how many loose notes fall and how many the player picks up, and which special
// items were offered and claimed. Watched after every frame from what the scene shows;
// reads the scene and the save store only. Figures add up over game sessions.
class RunWatch {
public:
    // runSeconds: simulated seconds of frames since the start of the run, over every session.
    void Observe(World& world, double runSeconds);
    // A new game session: everything alive is watched afresh.
    void NewSession();

    // Busy shares of the staff kinds, 0..1 of the frames they were hired, since the last
    // call; empty for a kind nobody was hired for in that time. Starts the next span.
    struct StaffShares {
        std::optional<double> receptionist;
        std::optional<double> cleaners;
        std::optional<double> waiter;
    };
    [[nodiscard]] StaffShares TakeStaffShares();
    // The longest wait at the desk since the last call: of the patients called meanwhile
    // and of those still waiting now; seconds. Starts the next span.
    [[nodiscard]] double TakeLongestReceptionWait();

    struct ZoneOpening {
        std::string name; // "Room #4": the zone's object name without "Zone ", and its save id
        double seconds = 0.0;
    };
    [[nodiscard]] const std::vector<ZoneOpening>& ZonesOpened() const { return _zonesOpened; }

    // What the scene shows now.
    [[nodiscard]] int QueueLength() const { return _queueLength; }
    [[nodiscard]] int PatientsInside() const { return _patientsInside; }
    // Worked out when asked (the timeline asks now and then): the scene of the last look.
    [[nodiscard]] int DirtyRooms() const;
    [[nodiscard]] int LooseNotes() const { return _looseNotes; }
    [[nodiscard]] int EmergencyWaiting() const { return _emergencyWaiting; }

    long notesDropped = 0;           // loose banknotes thrown out (patients' fees)
    long notesCollected = 0;         // of those, picked up by the player
    long specialItemsOffered = 0;    // the reward panel opened on a special item
    long specialItemsClaimed = 0;    // a special item's reward was granted
    double receptionWaitMax = 0.0;   // seconds, the longest a patient stood in the queue
    double receptionWaitTotal = 0.0; // seconds over every patient called
    long receptionCalls = 0;         // patients that left the queue for a room
    double emergencyWaitMax = 0.0;   // seconds an emergency patient stood in its room without serum

    // The zone's label on plots and in the report.
    [[nodiscard]] static std::string ZoneLabel(const std::string& objectName, int saveId);

private:
    void ObserveQueue(World& world, double runSeconds);
    void ObservePatients(World& world, double frame);
    void ObserveNotes(World& world);
    void ObserveSpecialItems(World& world);
    void ObserveZones(World& world, double runSeconds);
    void ObserveStaff(World& world);
    // The player, kept between looks: searching the scene's objects by tag every frame
    // costs more than the rest of the look.
    [[nodiscard]] const GameObject* Player(Scene& scene);

    struct Share {
        long hired = 0; // frames
        long busy = 0;  // frames
        [[nodiscard]] std::optional<double> Value() const;
    };

    LastLook<double> _queued;        // queued patient id -> run seconds it joined the queue
    LastLook<double> _emergencyWait; // emergency patient id -> seconds waited for serum so far
    // Every note the scene holds, switched off ones too. A note is looked at again only
    // when something was heard of it (a pool handed it out or took it back, it was switched
    // off or moved to another parent: onto the player, say), when the player changed, and
    // in its turn of the sweep that catches what nobody tells. Pooled copies come back as
    // the same note with the same id, so a note is new when it was not shown at its last look.
    struct NoteSeen {
        bool shown = false;     // switched on at the last look
        bool collected = false; // counted as collected
        bool loose = false;     // shown and not on the player
    };
    Roster<NoteSeen> _notes;
    std::vector<size_t> _notesChanged;       // scratch: the records looked at again
    const Scene* _notesScene = nullptr;      // the scene the records were kept for
    const GameObject* _notesPlayer = nullptr; // the player the records were looked at with
    Ref<GameObject> _player;
    std::map<int, bool> _itemShown;       // special item id -> shown in the last frame
    bool _panelShown = false;
    std::map<int, bool> _zoneOpen; // save id -> open
    std::vector<ZoneOpening> _zonesOpened;
    Share _receptionist, _cleaners, _waiter;
    double _spanWaitMax = 0.0;
    double _lastRunSeconds = 0.0;
    double _lastZoneCheck = -1.0; // run seconds of the last look at the zones' records
    int _queueLength = 0;
    int _patientsInside = 0;
    const Scene* _scene = nullptr; // of the last look, for DirtyRooms
    // The examination rooms among the room manager's rooms, in its order, as last cast.
    struct RoomCast {
        const void* room = nullptr; // compared, never followed
        int id = 0;
        const ExaminationRoom* exam = nullptr;
    };
    std::vector<RoomCast> _examRooms;
    int _looseNotes = 0;
    int _emergencyWaiting = 0;
};
