#pragma once
#include <functional>

#include "engine/tween/Tween.h"

class World;
class Component;

// Tweens and callbacks on one timeline that runs as a single tween:
//
//     auto seq = Sequence::Create(*this);
//     seq.Append(Tween::LocalJump(t, place, 0.5f, 1, 0.25f)).Join(Tween::LocalRotate(t, angles, 0.25f));
//     seq.OnComplete([this] { _placing = false; });
//
// A part starts when the timeline reaches it and reads its start value then; parts keep
// their own ease and delay. The timeline itself is linear unless SetEase is called on the
// sequence. Put parts in right after making them, in the same frame, with their options set.
// A sequence ends quietly when any of its parts' objects is destroyed.
class Sequence : public Tween {
public:
    Sequence() = default;

    static Sequence Create(World& world);
    // Ends quietly when `owner` goes.
    static Sequence Create(const Component& owner);

    // After everything added so far.
    Sequence& Append(const Tween& tween);
    // Together with the last appended part (or the interval before it).
    Sequence& Join(const Tween& tween);
    // At `atSeconds` on the timeline, whatever else is there.
    Sequence& Insert(float atSeconds, const Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float atSeconds, std::function<void()> callback);

private:
    Sequence(const Tween& started) : Tween(started) {} // NOLINT: only from Start
    [[nodiscard]] SequenceCore* SeqCore() const;
    // The part's core if it can still be put in a sequence, else null after an error line.
    TweenCore* Adoptable(const Tween& tween) const;
};
