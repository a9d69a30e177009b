#pragma once
#include <functional>
#include <string_view>

// The SDKs that the loading scene only starts.

// The social-network SDK: initialised once, then told that the app was activated.
class ISocialSdk {
public:
    // The SDK's standard app-activation event, logged with no parameters and no value.
    static constexpr std::string_view kActivatedAppEvent = "fb_mobile_activate_app";

    virtual ~ISocialSdk() = default;
    [[nodiscard]] virtual bool IsInitialized() const = 0;
    // Starts the SDK; `onInitComplete` runs later, inside the platform pump, whether or
    // not it worked (ask IsInitialized).
    virtual void Init(std::function<void()> onInitComplete) = 0;
    // Reports that the app came to the foreground.
    virtual void ActivateApp() = 0;
    virtual void LogAppEvent(std::string_view eventName) = 0;
};

// The game-analytics SDK: started once, reports nothing the game asks for.
class IGameAnalyticsSdk {
public:
    virtual ~IGameAnalyticsSdk() = default;
    virtual void Initialize() = 0;
    [[nodiscard]] virtual bool IsInitialized() const = 0;
};

enum class DependencyStatus { Available, UnavailableOther };

// The platform-services SDK's own start-up: the dependency check after which the
// loading scene switches analytics collection on.
class IPlatformServicesSdk {
public:
    virtual ~IPlatformServicesSdk() = default;
    // `onComplete` runs later, inside the platform pump.
    virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onComplete) = 0;
};
