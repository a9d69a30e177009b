/*
 * Builds a sequence by recording where parts and callbacks sit on a SequenceCore's timeline; the
 * core does the playing. The builders look the core up through the handle, so calls on an ended or
 * empty sequence do nothing. Tweens first pass Adoptable, then Place sets their parent, which bars
 * them from a second sequence.
 */
#include "engine/tween/Sequence.h"

#include <algorithm>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"

Sequence Sequence::Create(World& world) { return Sequence(Start(world, std::make_unique<SequenceCore>())); }

Sequence Sequence::Create(const Component& owner) {
    Sequence s = Create(owner.GetWorld());
    s.SetLink(owner);
    return s;
}

SequenceCore* Sequence::SeqCore() const { return static_cast<SequenceCore*>(Core()); }

TweenCore* Sequence::Adoptable(const Tween& tween) const {
    SequenceCore* seq = SeqCore();
    if (!seq) return nullptr;
    // The Id comparison keeps a sequence from being put inside itself.
    TweenCore* part = tween.IsActive() && tween.Id() != Id() ? tween.Core() : nullptr;
    if (!part || part->parent || part->elapsed > 0.0) {
        Debug::LogError("Sequence: a part must be a fresh tween, not one that already runs, ended or sits in a "
                        "sequence; make it in the same frame and put it in at once");
        return nullptr;
    }
    // Left negative, the part would never report its end, while Span counts it as one loop.
    if (part->loops < 0) {
        Debug::LogError("Sequence: a part cannot loop forever; it plays one loop");
        part->loops = 1;
    }
    return part;
}

Sequence& Sequence::Append(const Tween& tween) {
    if (TweenCore* part = Adoptable(tween)) {
        SequenceCore* seq = SeqCore();
        // Read before Place, which stretches duration. After an Append of 0.5 s and a Join of 0.25
        // s, duration is 0.5, so the next Append starts at 0.5.
        seq->lastAppendStart = seq->duration;
        seq->Place(*part, seq->lastAppendStart);
    }
    return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    if (TweenCore* part = Adoptable(tween)) SeqCore()->Place(*part, SeqCore()->lastAppendStart);
    return *this;
}

Sequence& Sequence::Insert(float atSeconds, const Tween& tween) {
    if (TweenCore* part = Adoptable(tween)) SeqCore()->Place(*part, std::max(0.0f, atSeconds));
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (SequenceCore* seq = SeqCore()) {
        // A Join after this starts with the interval, an Append after its end.
        seq->lastAppendStart = seq->duration;
        seq->Stretch(seq->duration + std::max(0.0f, seconds));
    }
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    // lastAppendStart stays as it was, so a later Join still pairs with the tween or interval
    // before the callback.
    if (SequenceCore* seq = SeqCore()) seq->PlaceCallback(std::move(callback), seq->duration);
    return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> callback) {
    if (SequenceCore* seq = SeqCore()) seq->PlaceCallback(std::move(callback), std::max(0.0f, atSeconds));
    return *this;
}
