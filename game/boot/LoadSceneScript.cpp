/*
 * Runs two independent tracks: Start launches whichever platform services the world offers, while
 * Update fills the progress display from elapsed time. The configuration fetch is a coroutine that
 * suspends until the service's callback answers, then activates the values or logs the failure.
 * The display does not read those answers, so a slow or absent service does not hold back the main
 * scene.
 */
#include "game/boot/LoadSceneScript.h"

#include <cfenv>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/routines/TaskCompletionSource.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "platform/IAnalytics.h"
#include "platform/IRemoteConfig.h"
#include "platform/ISdkStartup.h"

void LoadSceneScript::Describe(FieldList<LoadSceneScript>& f) {
    f.Field("duration", &LoadSceneScript::duration)
        .Field("bar1", &LoadSceneScript::bar1)
        .Field("bar2", &LoadSceneScript::bar2)
        .Field("barValue", &LoadSceneScript::barValue)
        .Field("targetValue", &LoadSceneScript::targetValue);
}

std::string LoadSceneScript::ProgressLabel(float progress) {
    // nearbyint rounds in the current mode, which is to-nearest-even by default.
    const double percent = std::nearbyint(static_cast<double>(progress) * 100.0);
    // Appended rather than "%" + text: g++ 12 warns falsely (-Wrestrict) on that at -O2.
    std::string label = "%";
    // The integer cast keeps decimals out of the label; to_string on the double would give
    // "12.000000".
    label += std::to_string(static_cast<long long>(percent));
    return label;
}

void LoadSceneScript::Start() {
    World& world = GetWorld();
    world.SetTargetFrameRate(60);
    isGameStart = true;

    if (ISocialSdk* social = world.Service<ISocialSdk>()) {
        if (social->IsInitialized())
            social->ActivateApp();
        else
            social->Init([this, token = LifetimeToken()] {
                // The callback may arrive after this scene has been unloaded, so the token is
                // tested before the captured pointer is used.
                if (!token.expired()) OnInitComplete();
            });
    }
    if (IGameAnalyticsSdk* gameAnalytics = world.Service<IGameAnalyticsSdk>()) gameAnalytics->Initialize();
    if (IPlatformServicesSdk* platform = world.Service<IPlatformServicesSdk>()) {
        // Whatever the check says, analytics collection goes on; the loading scene may be gone by then.
        IAnalyticsLogger* analytics = world.Service<IAnalyticsLogger>();
        platform->CheckAndFixDependenciesAsync([analytics](DependencyStatus) {
            if (analytics) analytics->SetAnalyticsCollectionEnabled(true);
        });
    }
    Invoke("FetchDataAsync", 1.0f, [this] { FetchDataAsync(); });
}

void LoadSceneScript::OnInitComplete() {
    ISocialSdk* social = GetWorld().Service<ISocialSdk>();
    if (social && social->IsInitialized()) {
        social->ActivateApp();
        social->LogAppEvent(ISocialSdk::kActivatedAppEvent);
    } else {
        Debug::Log("OnInitComplete Failed");
    }
}

Task<void> LoadSceneScript::FetchDataAsync() {
    Debug::Log("Fetching data...");
    IRemoteConfig* remote = GetWorld().Service<IRemoteConfig>();
    if (!remote) co_return; // no configuration service in this run: keep the empty values
    // Turns the callback interface into something awaitable: the coroutine sleeps at co_await
    // until the callback stores its result here.
    TaskCompletionSource<FetchResult> fetched(GetWorld());
    // Zero expiration: always ask the server, never a cached answer.
    remote->FetchAsync(0.0, [fetched](const FetchResult& result) mutable { fetched.TrySetResult(result); });
    Task<FetchResult> fetchTask = fetched.Task();
    co_await fetchTask;
    FetchComplete(fetchTask);
}

void LoadSceneScript::FetchComplete(const Task<FetchResult>& fetchTask) {
    if (!fetchTask.IsCompleted()) {
        Debug::LogError("Retrieval hasn't finished.");
        return;
    }
    IRemoteConfig* remote = GetWorld().Service<IRemoteConfig>();
    if (!remote) return;
    const ConfigInfo info = remote->Info();
    if (info.lastFetchStatus == LastFetchStatus::Success) {
        // The info is captured by value because the callback can run after this function has
        // returned.
        remote->ActivateAsync([info](bool) {
            Debug::Log("Remote data loaded and ready for use. Last fetch time {}.", FormatFetchTime(info.fetchTime));
        });
    } else {
        Debug::LogError("FetchComplete was unsuccessful\nLastFetchStatus: {}", ToString(info.lastFetchStatus));
    }
}

void LoadSceneScript::Update() {
    if (!isGameStart) return;
    elapsedTime += Time().deltaTime;
    if (elapsedTime <= duration) {
        // With a duration of 3 and 1.5 seconds elapsed, t is 0.5 and half of targetValue is shown.
        // A zero duration counts as full, which avoids dividing zero by zero on a frame with no
        // elapsed time.
        const float t = duration > 0.0f ? elapsedTime / duration : 1.0f;
        value = std::clamp(t, 0.0f, 1.0f) * targetValue;
    } else {
        // Cleared before the scene request so that later updates return early and the main scene
        // is requested only once.
        isGameStart = false;
        value = targetValue;
        GetWorld().LoadScene(kMainScene);
    }
    ShowProgress();
}

void LoadSceneScript::ShowProgress() {
    if (bar1) bar1->SetFillAmount(value);
    if (bar2) bar2->SetFillAmount(value);
    if (barValue) barValue->text = ProgressLabel(value);
}
