#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/Color.h"

class Label;
class World;

// An amount ("+25" picked up, "-50" paid into a pad) that rises and fades over where it
// happened, then switches its object off until Show takes it for the next amount. Made at
// run time by Show, never in a scene file; owned by its GameObject. Amounts from one source in a quick run add up in one text, so a pile
// taken at once reads "+40" rather than forty texts on top of each other.
class FloatingText : public Component {
public:
    static constexpr float Lifetime = 0.9f;     // seconds on screen after the latest amount
    static constexpr float Rise = 1.1f;         // metres it climbs in that time
    static constexpr float MergeSeconds = 0.35f; // a new amount within this of the last one joins it
    static constexpr float TextSize = 0.5f;     // metres per line: reads at the phone's camera distance
    static inline const Color EarnedColor{0.55f, 0.95f, 0.45f, 1.0f}; // green: money the player gains
    static inline const Color PaidColor{1.0f, 0.84f, 0.3f, 1.0f};     // gold: money paid into a pad

    // Shows `amount` (> 0; nothing otherwise) rising from `at` (world metres). `source` is an
    // instance id (the player, a pad); `paid` picks "-" and gold over "+" and green.
    static FloatingText* Show(World& world, const Vector3& at, int amount, int source, bool paid = false);

    void Update() override;

    [[nodiscard]] int Amount() const { return _amount; }
    [[nodiscard]] int Source() const { return _source; }
    [[nodiscard]] bool Paid() const { return _paid; }

private:
    void Add(int more, const Vector3& at);
    [[nodiscard]] bool Joins(int source, bool paid) const {
        return _source == source && _paid == paid && _age < MergeSeconds;
    }

    Label* _label = nullptr;
    Vector3 _origin{0.0f}; // world metres where the latest amount started rising
    int _amount = 0;
    int _source = 0;
    bool _paid = false;
    float _age = 0.0f; // seconds since the latest amount
    bool _finished = false; // faded out and switched off: free for the next Show
};
