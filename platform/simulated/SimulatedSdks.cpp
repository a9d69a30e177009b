/*
 * Records social and game-analytics calls as log lines and hands completions to the scheduler
 * instead of calling back at once.
 */
#include "platform/simulated/SimulatedSdks.h"

void SimulatedSocialSdk::Init(std::function<void()> onInitComplete) {
    _log.Write([](JsonLine& line) { line.Add("call", "init"); });
    // Completes at the next pump, like the real SDK's asynchronous start.
    _scheduler.Post(0.0, [this, onInitComplete = std::move(onInitComplete)] {
        // A later failed start does not undo an earlier success. _initSucceeds is read here, so
        // SetInitSucceeds still counts after Init was called.
        _initialized = _initialized || _initSucceeds;
        _log.Write([this](JsonLine& line) { line.Add("call", "initComplete").Add("initialized", _initialized); });
        // Called after a failure too; IsInitialized, already updated, tells the outcome.
        if (onInitComplete) onInitComplete();
    });
}

void SimulatedSocialSdk::ActivateApp() {
    ++_activations;
    _log.Write([](JsonLine& line) { line.Add("call", "activateApp"); });
}

void SimulatedSocialSdk::LogAppEvent(std::string_view eventName) {
    _log.Write([eventName](JsonLine& line) { line.Add("call", "logAppEvent").Add("event", eventName); });
}

void SimulatedGameAnalyticsSdk::Initialize() {
    _initialized = true;
    _log.Write([](JsonLine& line) { line.Add("call", "initialize"); });
}

void SimulatedPlatformServicesSdk::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onComplete) {
    // Captures only the callback, so completion does not need this object.
    _scheduler.Post(0.0, [onComplete = std::move(onComplete)] {
        if (onComplete) onComplete(DependencyStatus::Available);
    });
}
