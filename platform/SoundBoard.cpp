#include "platform/SoundBoard.h"

#include <algorithm>
#include <cmath>

#include "platform/SoundSynth.h"

double SoundBoard::CoolDown(SoundEffect effect) {
    switch (effect) {
    case SoundEffect::CoinPickup: return 0.13;  // a pile lands as seven or so clinks a second
    case SoundEffect::PaymentTick: return 0.15; // the price counts down in audible ticks
    case SoundEffect::UiTap: return 0.13;       // as fast as a finger taps twice
    case SoundEffect::RoomCleaned:
    case SoundEffect::SerumDelivered: return 0.3; // two at once sound once
    case SoundEffect::PatientCalled:
    case SoundEffect::AdStart:
    case SoundEffect::AdEnd: return 0.5;
    case SoundEffect::ZoneOpened:
    case SoundEffect::MissionComplete:
    case SoundEffect::StarLevel: return 1.0; // fanfares never stack: an opening often completes a mission too
    }
    return 0.25;
}

bool SoundBoard::IsCelebration(SoundEffect effect) {
    return effect == SoundEffect::ZoneOpened || effect == SoundEffect::StarLevel ||
           effect == SoundEffect::MissionComplete;
}

float SoundBoard::NextCoinPitch(double now) {
    const bool inRun = _coinAsked && now >= _lastCoinAsked && now - _lastCoinAsked <= kRunGap;
    _coinRun = inRun ? std::min(_coinRun + 1, kRunSteps) : 0;
    return std::pow(2.0f, static_cast<float>(_coinRun) / 12.0f);
}

bool SoundBoard::Play(SoundEffect effect, double now, bool switchedOn) {
    const std::size_t i = Index(effect);
    if (i >= _counts.size()) return false;
    Counts& c = _counts[i];
    ++c.asked;
    // A coin asked for inside the cool-down still keeps its run going.
    const bool coin = effect == SoundEffect::CoinPickup;
    auto noteCoinAsked = [&] {
        if (!coin) return;
        _coinAsked = true;
        _lastCoinAsked = now;
    };
    if (!switchedOn) {
        noteCoinAsked();
        return false;
    }
    // A clock behind the last play (a new clock after a restart) starts the effect afresh.
    if (c.everPlayed && now < c.lastPlayed) {
        c.everPlayed = false;
        c.recent.clear();
    }
    if (c.everPlayed && now - c.lastPlayed < CoolDown(effect)) {
        noteCoinAsked();
        return false;
    }
    if (IsCelebration(effect)) {
        if (std::find(_waiting.begin(), _waiting.end(), effect) != _waiting.end()) return false;
        _waiting.push_back(effect);
        return true;
    }
    float pitch = 1.0f;
    if (coin) {
        pitch = NextCoinPitch(now);
        _lastCoinPitch = pitch;
    }
    noteCoinAsked();
    Start(effect, now, pitch);
    return true;
}

void SoundBoard::Start(SoundEffect effect, double now, float pitch) {
    Counts& c = _counts[Index(effect)];
    c.everPlayed = true;
    c.lastPlayed = now;
    ++c.played;
    c.recent.push_back(now);
    while (now - c.recent.front() >= 1.0) c.recent.pop_front();
    c.mostInOneSecond = std::max(c.mostInOneSecond, static_cast<int>(c.recent.size()));
    if (_output) _output->PlayEffect(effect, pitch, kEffectGain);
}

void SoundBoard::Update(double now) {
    if (_waiting.empty()) return;
    // Still sounding; a clock a minute or more behind the end has started again (a restart).
    if (now < _celebrationEnds && _celebrationEnds - now < 60.0) return;
    // The opening before the star level it reached before the mission it completed.
    auto rank = [](SoundEffect e) { return e == SoundEffect::ZoneOpened ? 0 : e == SoundEffect::StarLevel ? 1 : 2; };
    const auto next = std::min_element(_waiting.begin(), _waiting.end(),
                                       [&](SoundEffect a, SoundEffect b) { return rank(a) < rank(b); });
    const SoundEffect effect = *next;
    _waiting.erase(next);
    Start(effect, now, 1.0f);
    _celebrationEnds = now + SoundSynth::Seconds(effect);
}

void SoundBoard::SetMusicDucked(bool ducked) {
    _ducked = ducked;
    if (_output) _output->SetMusicGain(ducked ? kDuckedMusic : 1.0f);
}

void SoundBoard::SetOutput(ISoundOutput* output) {
    _output = output;
    SetMusicDucked(_ducked);
}
