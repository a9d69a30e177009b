#pragma once
#include <algorithm>
#include <utility>
#include <vector>

// A value per instance id carried from one look at the scene to the next, for the
// watches that run after every frame. A look starts with Begin, adds this look's values
// in any order with Set, and Commit makes them the last look's: sorted by id and found
// again by binary search. The two vectors swap roles, so once they have grown to the
// largest look nothing is allocated. Owned by its watch.
template <class V> class LastLook {
public:
    using Entry = std::pair<int, V>;

    // Starts this look empty; the last look stays readable until Commit.
    void Begin() { _now.clear(); }
    // This look's value of the id; one Set per id (HasNow tells a second one).
    void Set(int id, V value) { _now.emplace_back(id, std::move(value)); }
    // Whether this look has set the id already; linear, for the short lists that need it.
    [[nodiscard]] bool HasNow(int id) const {
        return std::any_of(_now.begin(), _now.end(), [id](const Entry& e) { return e.first == id; });
    }
    // This look becomes the last one; the one it replaces stays readable as Replaced
    // until the next Begin.
    void Commit() {
        // A look over the scene's objects sets them in creation order, which is most often
        // ascending ids (the scene file's) or descending ones (made at run time): no sort then.
        const auto before = [](const Entry& a, const Entry& b) { return a.first < b.first; };
        if (std::is_sorted(_now.begin(), _now.end(), before)) {
        } else if (std::is_sorted(_now.begin(), _now.end(), [](const Entry& a, const Entry& b) { return a.first > b.first; })) {
            std::reverse(_now.begin(), _now.end());
        } else {
            std::sort(_now.begin(), _now.end(), before);
        }
        std::swap(_last, _now);
    }

    // The last committed look's value of the id, or null.
    [[nodiscard]] const V* Last(int id) const {
        const auto it = std::lower_bound(_last.begin(), _last.end(), id,
                                         [](const Entry& e, int key) { return e.first < key; });
        return it != _last.end() && it->first == id ? &it->second : nullptr;
    }
    [[nodiscard]] size_t Size() const { return _last.size(); } // ids in the last committed look
    // The look the last Commit replaced, sorted by id.
    [[nodiscard]] const std::vector<Entry>& Replaced() const { return _now; }

    void Clear() {
        _last.clear();
        _now.clear();
    }

private:
    std::vector<Entry> _last; // sorted by id
    std::vector<Entry> _now;  // this look's, in the order set; after Commit the replaced look
};
