#pragma once
#include "platform/ISdkStartup.h"
#include "platform/PlatformScheduler.h"
#include "platform/simulated/JsonLinesLog.h"

// The start-up-only SDKs of the desktop and headless builds. There is no social
// network or game-analytics server here, so each call becomes a line of its log
// ({"call": ...}) and completions come from the platform pump.

class SimulatedSocialSdk final : public ISocialSdk {
public:
    SimulatedSocialSdk(PlatformScheduler& scheduler, std::filesystem::path file)
        : _scheduler(scheduler), _log(std::move(file), &scheduler) {}

    [[nodiscard]] bool IsInitialized() const override { return _initialized; }
    void Init(std::function<void()> onInitComplete) override;
    void ActivateApp() override;
    void LogAppEvent(std::string_view eventName) override;

    // Test control: the next initialisations fail (the game then logs "OnInitComplete Failed").
    void SetInitSucceeds(bool succeeds) { _initSucceeds = succeeds; }
    [[nodiscard]] int ActivationCount() const { return _activations; }
    [[nodiscard]] const JsonLinesLog& Log() const { return _log; }

private:
    PlatformScheduler& _scheduler;
    JsonLinesLog _log;
    bool _initialized = false;
    bool _initSucceeds = true;
    int _activations = 0; // ActivateApp calls so far
};

class SimulatedGameAnalyticsSdk final : public IGameAnalyticsSdk {
public:
    SimulatedGameAnalyticsSdk(std::filesystem::path file, const PlatformScheduler* clock)
        : _log(std::move(file), clock) {}

    void Initialize() override;
    [[nodiscard]] bool IsInitialized() const override { return _initialized; }
    [[nodiscard]] const JsonLinesLog& Log() const { return _log; }

private:
    JsonLinesLog _log;
    bool _initialized = false;
};

// Nothing to check or fix on a desktop: the check reports Available at the next pump.
class SimulatedPlatformServicesSdk final : public IPlatformServicesSdk {
public:
    explicit SimulatedPlatformServicesSdk(PlatformScheduler& scheduler) : _scheduler(scheduler) {}
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onComplete) override;

private:
    PlatformScheduler& _scheduler;
};
