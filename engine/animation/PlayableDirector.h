#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/data/FieldReader.h"

// What the director does when the playhead reaches the end.
enum class DirectorWrapMode {
    Hold, // stay at the end, still playing, until Stop
    None, // stop: state Stopped, time back to 0
};

template <> struct EnumNames<DirectorWrapMode> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"Hold", "None"};
};

enum class PlayState { Stopped, Playing, Paused };

// A named call at a moment of a sequence: at `time` seconds, `method` with `argument`
// on a receiver component of `receiver` (see ISignalReceiver).
// File shape: {"time": 1.5, "receiver": "<objectId>", "method": "SetTrigger", "argument": "Sit"}.
struct TimelineSignal {
    float time = 0.0f; // seconds from the start of the sequence, 0..duration
    Ref<GameObject> receiver;
    std::string method;
    std::string argument;

    static void Describe(FieldList<TimelineSignal>& f);
};

// Plays one sequence (a treatment, a cut-scene) on game time: a duration and timed
// signals. The sequence's animated tracks are drawn by the renderer from CurrentTime();
// this model owns the playhead and the signals. Owned by its GameObject; advanced by the
// AnimationSystem in the animation step, only while its object is active and it is enabled.
//
// Signals: each fires once per pass, when the playhead reaches its time (a signal at t
// fires in the first advance that ends at or after t), in time order, file order for
// equal times, even when one long frame skips over several. Stop() rewinds and re-arms
// them, so playing again fires them again. SetTime(t) counts signals before t as passed
// and re-arms those at or after t. Evaluate() never fires signals.
class PlayableDirector : public Component {
public:
    float duration = 0.0f; // seconds, >= 0
    DirectorWrapMode wrapMode = DirectorWrapMode::None;
    bool playOnAwake = false;
    std::vector<TimelineSignal> signals; // any order; fired in time order

    static void Describe(FieldList<PlayableDirector>& f);

    void Awake() override;

    // From Stopped: starts at the current time (0 after Stop). From Paused: resumes.
    // While playing: nothing. The first signals fire in the next animation step.
    void Play();
    void Pause(); // keeps the time; only while playing
    // Back to time 0, signals re-armed; raises Stopped() when it was playing or paused.
    void Stop();
    [[nodiscard]] PlayState State() const { return _state; }
    [[nodiscard]] bool IsPlaying() const { return _state == PlayState::Playing; }

    [[nodiscard]] double CurrentTime() const { return _time; } // seconds, 0..duration
    // Moves the playhead without firing anything; clamped to 0..duration.
    void SetTime(double seconds);
    // Applies the current time to the animated figures (the renderer poses from it) and
    // fires no signals: rewinding a finished sequence puts its figures back in their first pose.
    void Evaluate();
    [[nodiscard]] double EvaluatedTime() const { return _evaluatedTime; } // last time applied to the figures
    [[nodiscard]] int EvaluationCount() const { return _evaluations; }

    // Raised when the playhead reaches the end (once per pass, either wrap mode), before
    // a None director stops.
    [[nodiscard]] EventList<PlayableDirector&>& Finished() { return _finished; }
    // Raised when the director stops: Stop() while playing or paused, or the end with None.
    [[nodiscard]] EventList<PlayableDirector&>& Stopped() { return _stopped; }

    // The animation step: moves the playhead by dt seconds of game time and fires what it passes.
    void Advance(float dt);

private:
    void Rearm(double fromTime);
    void FireUpTo(double time);
    [[nodiscard]] std::string Who() const; // for log lines

    PlayState _state = PlayState::Stopped;
    double _time = 0.0;          // seconds, 0..duration
    double _evaluatedTime = 0.0; // seconds
    int _evaluations = 0;
    std::vector<size_t> _order; // indices of `signals` by time, file order for ties
    std::vector<bool> _fired;   // by signal index, for the current pass
    bool _finishedThisPass = false;
    int _generation = 0; // bumped by Stop/SetTime/Play from stopped, so a signal handler that rewinds ends the walk
    std::string _signalSender; // "PlayableDirector on '...' at t s" of the signal being sent; capacity kept
    static constexpr size_t kSignalSenderRoom = 48; // that text but the name, with room for a long time
    EventList<PlayableDirector&> _finished;
    EventList<PlayableDirector&> _stopped;
};
