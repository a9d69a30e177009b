/*
 * Moves a playhead along a timed sequence and sends each signal it reaches. Advance works out the
 * target time, has FireUpTo send what is due, and only then stores the time and deals with the
 * end. FireUpTo relies on `_order` and `_fired`, which Rearm builds from `signals`. Rearm also
 * bumps `_generation`, so code that has just called a receiver or listener can tell that the
 * playhead was moved meanwhile and leave it alone.
 */
#include "engine/animation/PlayableDirector.h"

#include <algorithm>
#include <iterator>
#include <numeric>

#include "engine/core/ISignalReceiver.h"
#include "engine/core/Log.h"

void TimelineSignal::Describe(FieldList<TimelineSignal>& f) {
    f.Field("time", &TimelineSignal::time)
        .Custom("receiver",
                [](TimelineSignal& s, const nlohmann::json& j, LoadContext& ctx) {
                    // The reader fills a plain pointer; kept as a Ref, a receiver destroyed later
                    // reads as null.
                    GameObject* object = nullptr;
                    FieldReader<GameObject*>::Read(j, ctx, object);
                    s.receiver = object;
                })
        .Field("method", &TimelineSignal::method)
        .Field("argument", &TimelineSignal::argument);
}

void PlayableDirector::Describe(FieldList<PlayableDirector>& f) {
    f.Field("duration", &PlayableDirector::duration)
        .Field("wrapMode", &PlayableDirector::wrapMode)
        .Field("playOnAwake", &PlayableDirector::playOnAwake)
        .Field("signals", &PlayableDirector::signals);
}

std::string PlayableDirector::Who() const { return "PlayableDirector on '" + GetGameObject().Name() + "'"; }

void PlayableDirector::Awake() {
    // Corrected before the loop, whose range check compares against duration.
    if (duration < 0.0f) {
        Debug::LogError("{}: duration {:.6f} is negative; using 0", Who(), duration);
        duration = 0.0f;
    }
    for (const TimelineSignal& s : signals) {
        if (s.method.empty()) Debug::LogError("{}: a signal at {:.6f} s names no method", Who(), s.time);
        if (s.time < 0.0f || s.time > duration)
            Debug::LogWarning("{}: signal '{}' at {:.6f} s lies outside 0..{:.6f} s and never fires", Who(), s.method,
                              s.time, duration);
    }
    _signalSender.reserve(kSignalSenderRoom + GetGameObject().Name().size());
    Rearm(_time);
    if (playOnAwake) Play();
}

void PlayableDirector::Rearm(double fromTime) {
    // Designers may add signals at run time before playing, so the order is rebuilt here.
    _order.resize(signals.size());
    std::iota(_order.begin(), _order.end(), size_t{0});
    // Ties in file order, as a stable sort would leave them; std::sort needs no buffer.
    std::sort(_order.begin(), _order.end(), [this](size_t a, size_t b) {
        // Indices are sorted, not the signals: times 2, 1, 1 give the order 1, 2, 0.
        if (signals[a].time < signals[b].time) return true;
        if (signals[b].time < signals[a].time) return false;
        return a < b;
    });
    _fired.assign(signals.size(), false);
    // Strictly before: from 2.0, a signal at 1.0 counts as passed, while one at 2.0 stays armed
    // for the next Advance.
    for (size_t i = 0; i < signals.size(); ++i) _fired[i] = signals[i].time < fromTime;
    _finishedThisPass = false;
    ++_generation;
}

void PlayableDirector::Play() {
    if (_state == PlayState::Playing) return;
    // Not done on resume: a signal exactly at the paused time may already have fired and would be
    // armed again.
    if (_state == PlayState::Stopped) Rearm(_time);
    _state = PlayState::Playing;
}

void PlayableDirector::Pause() {
    if (_state == PlayState::Playing) _state = PlayState::Paused;
}

void PlayableDirector::Stop() {
    const bool wasRunning = _state != PlayState::Stopped;
    _state = PlayState::Stopped;
    _time = 0.0;
    Rearm(0.0);
    // Raised last, so a listener sees a stopped director at time 0 and may call Play.
    if (wasRunning) _stopped.Raise(*this);
}

void PlayableDirector::SetTime(double seconds) {
    // The inner max keeps the upper bound from falling below 0, for which std::clamp is undefined.
    _time = std::clamp(seconds, 0.0, static_cast<double>(std::max(duration, 0.0f)));
    Rearm(_time);
}

void PlayableDirector::Evaluate() {
    _evaluatedTime = _time;
    ++_evaluations;
}

void PlayableDirector::FireUpTo(double time) {
    const int generation = _generation;
    for (size_t index : _order) {
        const TimelineSignal& s = signals[index];
        if (_fired[index] || s.time > time) continue;
        // Marked before the send, so a receiver that calls Advance itself does not get this signal
        // twice.
        _fired[index] = true;
        // The sender's name is only read by an error line, but is written for every signal:
        // into a kept string, so a sequence firing allocates nothing.
        _signalSender.clear();
        fmt::format_to(std::back_inserter(_signalSender), "PlayableDirector on '{}' at {:.6f} s", GetGameObject().Name(),
                       s.time);
        SendSignal(s.receiver.Get(), s.method, s.argument, _signalSender);
        // A receiver that stopped, rewound or replayed this director owns the playhead now.
        if (_generation != generation || _state != PlayState::Playing) return;
    }
}

void PlayableDirector::Advance(float dt) {
    if (_state != PlayState::Playing) return;
    const double end = std::max(duration, 0.0f);
    const double to = std::min(_time + std::max(dt, 0.0f), end);
    if (_fired.size() != signals.size()) Rearm(_time); // signals were added since the last rearm
    // Read after the Rearm above, which bumps it; read earlier, added signals would make the check
    // below give up.
    const int generation = _generation;
    FireUpTo(to);
    // A receiver that pauses also ends the step here, with `_time` unmoved; after Play, the next
    // Advance sends the signals still armed.
    if (_generation != generation || _state != PlayState::Playing) return;
    _time = to;
    _evaluatedTime = to;
    // With Hold, later steps reach the end again; the flag keeps Finished from being raised each
    // time.
    if (to < end || _finishedThisPass) return;
    _finishedThisPass = true;
    _finished.Raise(*this);
    if (_generation != generation || _state != PlayState::Playing) return;
    if (wrapMode == DirectorWrapMode::None) Stop();
}
