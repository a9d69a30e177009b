#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/IRemoteConfig.h"
#include "platform/PlatformScheduler.h"

// Where a platform without files keeps the remote values between launches: the kept text
// read back (nullopt when nothing is kept) and written (false when it could not be kept).
struct RemoteConfigKeptText {
    std::string name; // for log lines, as a file's path would be
    std::function<std::optional<std::string>()> read;
    std::function<bool(const std::string&)> write;
};

struct SimulatedRemoteConfigOptions {
    // The simulated server: one JSON object of key -> value (string, number or bool).
    std::filesystem::path serverDocument = "assets/config/remote.json";
    // Where fetched and activated values are kept between launches (normally
    // <save dir>/remote_config.json); empty keeps nothing.
    std::filesystem::path keptValuesFile;
    // In place of keptValuesFile where there are no files (the browser's storage).
    std::optional<RemoteConfigKeptText> keptText;
    double latencySeconds = 0.5; // from a fetch request to its completion, on the frame clock
    bool failFetches = false;    // every fetch fails, as without network (tests)
    // Source of fetch times; empty means the system clock (tests pass a fixed one).
    std::function<std::chrono::system_clock::time_point()> wallClock;
};

// The remote configuration service of the desktop, headless and (for now) web
// builds. The real service's server is simulated by a JSON file read when a
// fetch completes; a missing or malformed file, or failFetches, makes the fetch
// fail with a log line naming the file, and the active values stay. Values are
// kept as text, as the real service does, and converted by the getters.
// Completions run inside PlatformScheduler::Update; callbacks still pending when
// this object is destroyed are dropped. Owned by the app; uses the scheduler.
class SimulatedRemoteConfig final : public IRemoteConfig {
public:
    SimulatedRemoteConfig(PlatformScheduler& scheduler, SimulatedRemoteConfigOptions options);

    void FetchAsync(double cacheExpirationSeconds, FetchCallback onComplete) override;
    void ActivateAsync(ActivateCallback onComplete) override;
    [[nodiscard]] ConfigInfo Info() const override { return _info; }

    [[nodiscard]] std::int64_t GetLong(std::string_view key) const override;
    [[nodiscard]] bool GetBool(std::string_view key) const override;
    [[nodiscard]] std::string GetString(std::string_view key) const override;
    [[nodiscard]] bool HasKey(std::string_view key) const override;

    // Test and command-line controls of the simulated server.
    void SetFailFetches(bool fail) { _options.failFetches = fail; }
    void SetLatency(double seconds) { _options.latencySeconds = seconds; }
    void SetServerDocument(std::filesystem::path file) { _options.serverDocument = std::move(file); }

private:
    using Values = std::map<std::string, std::string, std::less<>>;

    [[nodiscard]] std::chrono::system_clock::time_point WallNow() const;
    void CompleteFetch(bool fromCache, const FetchCallback& onComplete);
    bool ReadServer(Values& values) const;
    void LoadKeptValues();
    void SaveKeptValues() const;
    [[nodiscard]] std::optional<std::string> ReadKeptText() const;
    [[nodiscard]] bool WriteKeptText(const std::string& text) const;
    [[nodiscard]] std::string KeptName() const;

    PlatformScheduler& _scheduler;
    SimulatedRemoteConfigOptions _options;
    Values _fetched;               // the last successfully fetched values
    Values _active;                // what the getters read
    bool _hasFetched = false;      // _fetched holds a successful fetch (this run or kept)
    bool _fetchedActivated = true; // _fetched has been activated already
    int _fetchesInFlight = 0;
    ConfigInfo _info;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true); // lets late callbacks see we are gone
};
