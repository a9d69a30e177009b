#pragma once
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bot/HeardChanges.h"

class MoneyLedger;
class PoolManager;
class Scene;
class World;

// The rules a headless run must never break, checked after every frame: the wallet
// matches its books and every charge went into a zone; the saved balance is the one
// the wallet shows; no room holds two patients; the queue stays at five at most; no
// cafe table serves two patients; no agent stands off the navigation mesh; every pooled
// object is either in use or back in its pool. A rule counts once each time it starts
// failing; its first failure is logged with the frame. Reads the scene only. A check is
// linear in the objects it reads and, once its scratch has grown, allocates nothing
// while every rule holds. An agent off the mesh is no fault while a rebuild is pending:
// the new floor it stands on is walkable from that build on.
//
// Pooled objects: whether a pool has a copy out is a look-up in the pools. A copy changes
// between out and back by a spawn or a return, which the pools tell as they happen, and
// is switched off or moved in the tree where the world tells it; so each copy's answer is
// kept between frames and asked again only for a copy that is new or was heard of since,
// and every frame while it breaks the rule. A change nobody tells (a copy switched on by
// other code than its pool, a pool changing a copy without a spawn or return) is found by
// the sweep, which asks about every copy again in turn within Roster::SweepLooks frames.
// So a frame costs what changed in it, however many notes lie about.
class InvariantWatch {
public:
    // frame: frames since the start of the run, for the log line.
    void Check(World& world, MoneyLedger* ledger, long frame);
    // A new game session starts with new books.
    void NewSession() {
        _lastCharged = _lastPaid = 0;
        _poolScene = nullptr;
    }

    [[nodiscard]] int Violations() const { return _violations; }
    [[nodiscard]] const std::map<std::string, long>& FirstFrames() const { return _firstFrames; }

    static constexpr const char* Wallet = "wallet";
    static constexpr const char* SavedBalance = "saved_balance";
    static constexpr const char* RoomOccupancy = "room_occupancy";
    static constexpr const char* QueueLength = "queue_length";
    static constexpr const char* CafeTables = "cafe_tables";
    static constexpr const char* OffMesh = "off_mesh";
    static constexpr const char* Pools = "pools";
    // Every kept pool answer is asked again at least this often: a second of frames at 60 a
    // second. Reading every copy every frame cost more than the rest of the watch.
    static constexpr unsigned SweepFrames = Roster<bool>::SweepLooks;

private:
    void Report(const std::string& rule, bool failing, long frame, const std::string& detail);
    // saved: the balance the store holds now.
    [[nodiscard]] static std::string CheckWallet(const MoneyLedger& ledger, int saved, long long& lastCharged,
                                                 long long& lastPaid);
    [[nodiscard]] std::string CheckRooms(World& world);
    [[nodiscard]] static std::string CheckAgents(World& world);
    [[nodiscard]] std::string CheckPools(World& world);
    // What the pools answered for one pooled object when it was last asked.
    struct PoolSeen {
        bool spawned = false; // out of its pool
    };
    // Records every pooled kind's components afresh from a walk of the scene.
    void RecordPooled(Scene& scene);

    Roster<PoolSeen> _pooled;        // every pooled kind's copies, kept from frame to frame
    std::vector<size_t> _changed;    // scratch: the records to ask again this frame
    std::vector<int> _failingIds;    // the objects whose copies broke the rule at the last look

    std::vector<const void*> _holders;        // scratch: the room or table of each patient, sorted
    std::vector<const void*> _roomHolders;    // scratch: the rooms' patient places, sorted
    const Scene* _poolScene = nullptr;        // the scene the records were kept for
    std::set<std::string> _failing;           // rules failing in the last frame
    std::map<std::string, long> _firstFrames; // rule -> frame of its first failure
    int _violations = 0;
    std::string _labelSeen;    // the wallet's label at the last look
    int _savedSeen = 0;        // the saved balance at the last look
    bool _labelFits = true;    // whether that label showed that balance
    long long _lastCharged = 0;
    long long _lastPaid = 0;
};
