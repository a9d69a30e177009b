#pragma once
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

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
// Pooled objects: whether a pool has a copy out is a look-up in the pools; a copy changes
// between out and back only by a spawn, which switches it on, or a return, which switches
// it off. So each copy's answer is kept between frames and asked again when the copy is
// new, when it was switched on or off since (a small world system hears every object
// switched off, so a copy returned and switched on again within one frame is asked too),
// and while it breaks the rule; the others are asked again in turn, one in SweepFrames a
// frame, so that a pool changing a copy without switching it is still found within
// SweepFrames frames.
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
    // second. A look-up in the pools misses the cache (about 50 ns), so asking every copy
    // every frame cost more than the rest of the watch.
    static constexpr unsigned SweepFrames = 60;

private:
    void Report(const std::string& rule, bool failing, long frame, const std::string& detail);
    [[nodiscard]] static std::string CheckWallet(World& world, MoneyLedger& ledger, long long& lastCharged,
                                                 long long& lastPaid);
    [[nodiscard]] std::string CheckRooms(World& world);
    [[nodiscard]] static std::string CheckAgents(World& world);
    [[nodiscard]] std::string CheckPools(World& world);
    // What the pools answered for one pooled object, kept from frame to frame in the
    // scene's order of that kind's components. `item` is compared, never followed.
    struct PoolSeen {
        const void* item = nullptr;
        int id = 0;
        bool spawned = false; // out of its pool
    };
    struct SwitchedOff; // the world system that hears objects switched off
    template <class T> [[nodiscard]] std::string CheckPooled(Scene& scene, const PoolManager& pools,
                                                             const std::vector<const void*>& switchedOff,
                                                             std::vector<PoolSeen>& seen) const;

    std::vector<const void*> _holders;        // scratch: the room or table of each patient, sorted
    std::vector<PoolSeen> _notes, _stars, _serums, _cups; // one list per pooled kind
    const Scene* _poolScene = nullptr;        // the scene those lists were kept for
    unsigned _sweep = 0;                      // frames checked; picks the eighth asked again
    std::set<std::string> _failing;           // rules failing in the last frame
    std::map<std::string, long> _firstFrames; // rule -> frame of its first failure
    int _violations = 0;
    long long _lastCharged = 0;
    long long _lastPaid = 0;
};
