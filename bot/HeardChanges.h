#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/WorldSystem.h"
#include "engine/pool/ObjectPool.h"

class PoolManager;
class World;

// What a watch hears of the objects it keeps a record for, between two of its looks, so
// that a look reads only what changed instead of every copy in the scene: a component of
// a watched kind added (or its object moved in the tree), an object switched off, moved
// to another parent or handed out or taken back by a pool, and a watched component about
// to be freed. A world system (the world tells it as things happen); each watch adds its
// own (HeardChangesFor<Owner>) and empties it at every look. Pointers are kept as they
// were heard and never followed here: by the time the watch looks, any object may have
// been freed, so the watch follows one only while its record is alive (Roster).
class HeardChanges : public WorldSystem {
public:
    // Which watched kind a component is, or -1 for one that is not watched.
    using KindOf = int (*)(const Component&);
    // Which touches the watch wants told besides the watched components made and freed
    // (and the pools' moves, once listening): objects switched off, objects moved in the tree.
    enum Touches : unsigned { None = 0, SwitchedOff = 1, Moved = 2 };
    explicit HeardChanges(KindOf kindOf, unsigned touches = SwitchedOff | Moved);

    struct Event {
        enum class Type : unsigned char {
            Born,    // a component of a watched kind may have been added to the object
            Touched, // the object was switched off, moved in the tree or by a pool
            Gone,    // the watched component is about to be freed
        };
        Type type = Type::Touched;
        int kind = -1;                     // Born and Gone: the component's kind
        int id = 0;                        // the object's instance id
        GameObject* object = nullptr;      // as heard; followed only through a live record
        Component* item = nullptr;         // Born and Gone: the component
    };

    // In the order heard since the last Clear.
    [[nodiscard]] const std::vector<Event>& Events() const { return _events; }
    // True once the scene the records were kept for is torn down; a new look starts afresh.
    [[nodiscard]] bool Lost() const { return _lost; }
    void Clear() {
        _events.clear();
        _lost = false;
    }
    // Hears the pools' copies handed out and taken back too (once per manager).
    void ListenTo(PoolManager& pools);

    void OnObjectDeactivated(GameObject& object) override;
    void OnTreeChanged(GameObject& object) override;
    void OnComponentDestroyed(Component& component) override;
    void OnComponentRetired(Component& component) override { OnComponentDestroyed(component); }
    void OnSceneUnloading(Scene&) override;

private:
    struct PoolEars final : PoolListener {
        HeardChanges* heard = nullptr;
        void OnCopyMoved(GameObject& copy, bool) override { heard->Touch(copy); }
    };
    void Touch(GameObject& object);

    KindOf _kindOf;
    unsigned _touches;
    std::vector<Event> _events;
    bool _lost = false;
    std::shared_ptr<PoolEars> _ears;
    const PoolManager* _pools = nullptr; // the manager listened to
};

// One watch's own log: a type per owner, so that each finds its own with World::GetSystem.
template <class Owner> class HeardChangesFor final : public HeardChanges {
public:
    using HeardChanges::HeardChanges;
};

// The watch's record of every component of its kinds in the scene, sorted by object id
// (newest made last) and kept up to date from what was heard, so only the records of
// objects that changed are looked at again. Every record's object is alive (its record
// goes when its component is freed), so a record may be followed. A change nobody hears
// (an object switched on other than by a pool, a parent's move above the object) is seen
// by the sweep, which hands out every record again in turn over SweepLooks looks.
template <class Record> class Roster {
public:
    struct Entry {
        int id = 0;
        int kind = 0;
        GameObject* object = nullptr;
        const Component* item = nullptr;
        Record record{};
    };
    // Every record is looked at again within this many looks: a second at 60 frames a second.
    static constexpr size_t SweepLooks = 60;

    [[nodiscard]] std::vector<Entry>& Entries() { return _entries; }
    [[nodiscard]] const std::vector<Entry>& Entries() const { return _entries; }
    void Clear() {
        _entries.clear();
        _removed.clear();
        _sweep = 0;
    }
    // A record for a component found by a walk of the scene (in any order); Sort after.
    void Add(int kind, GameObject& object, Component& item) {
        _entries.push_back({IdOf(object), kind, &object, &item, Record{}});
    }
    void Sort() { std::sort(_entries.begin(), _entries.end(), Before); }

    // Brings the records up to date with what was heard and fills `changed` with the
    // indices of the records to look at again, each once, ascending: the new ones, those
    // of touched objects and of the objects in `also`, and this look's share of the sweep.
    void Apply(const std::vector<HeardChanges::Event>& events, const std::vector<int>& also,
               std::vector<size_t>& changed) {
        _touched.clear();
        _removed.clear();
        for (const HeardChanges::Event& e : events) {
            switch (e.type) {
            case HeardChanges::Event::Type::Born: {
                const Entry fresh{e.id, e.kind, e.object, e.item, Record{}};
                const auto at = std::lower_bound(_entries.begin(), _entries.end(), fresh, Before);
                if (at == _entries.end() || at->id != e.id || at->item != e.item) _entries.insert(at, fresh);
                _touched.push_back(e.id);
                break;
            }
            case HeardChanges::Event::Type::Touched:
                _touched.push_back(e.id);
                break;
            case HeardChanges::Event::Type::Gone: {
                const Entry gone{e.id, e.kind, e.object, e.item, Record{}};
                const auto at = std::lower_bound(_entries.begin(), _entries.end(), gone, Before);
                if (at != _entries.end() && at->id == e.id && at->item == e.item) {
                    _removed.push_back(at->record);
                    _entries.erase(at);
                }
                break;
            }
            }
        }
        _touched.insert(_touched.end(), also.begin(), also.end());
        changed.clear();
        for (const int id : _touched) {
            const auto [from, to] = std::equal_range(_entries.begin(), _entries.end(), id, ById{});
            for (auto it = from; it != to; ++it) changed.push_back(static_cast<size_t>(it - _entries.begin()));
        }
        // This look's slice of the sweep: a share of the records, so each comes up once in SweepLooks looks.
        const size_t n = _entries.size();
        if (n > 0) {
            const size_t share = (n + SweepLooks - 1) / SweepLooks;
            if (_sweep >= n) _sweep = 0;
            for (size_t i = 0; i < share && i < n; ++i) {
                changed.push_back(_sweep);
                if (++_sweep >= n) _sweep = 0;
            }
        }
        std::sort(changed.begin(), changed.end());
        changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    }

    // The records the last Apply dropped, their components freed.
    [[nodiscard]] const std::vector<Record>& Removed() const { return _removed; }

private:
    static int IdOf(const GameObject& object) { return object.GetInstanceID(); }
    // Newest made last: run-time ids count down from -1 and the scene file's are positive.
    static bool Before(const Entry& a, const Entry& b) {
        return a.id != b.id ? a.id > b.id : std::less<>()(a.item, b.item);
    }
    struct ById {
        bool operator()(const Entry& e, int id) const { return e.id > id; }
        bool operator()(int id, const Entry& e) const { return id > e.id; }
    };

    std::vector<Entry> _entries;
    std::vector<int> _touched; // scratch of Apply
    std::vector<Record> _removed;
    size_t _sweep = 0;         // the next record the sweep hands out
};
