#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The remote configuration service of the platform-services SDK:
// fetch with a cache expiration, activate, an information record, typed values.
// All completions run on the main thread, from the platform's frame pump.
// Back-end: SimulatedRemoteConfig (a JSON document standing in for the server).

enum class LastFetchStatus { Success, Failure, Pending };

// "Success", "Failure", "Pending": the status value in FetchComplete's error line.
[[nodiscard]] std::string_view ToString(LastFetchStatus status);

struct ConfigInfo {
    // Outcome of the most recent fetch; Pending while one is in flight or none has finished.
    LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
    // Wall-clock time of the last successful fetch; the epoch when there never was one.
    std::chrono::system_clock::time_point fetchTime{};
};

// "2024-05-01 13:45:07 UTC": the fetch time as "Remote data loaded ... Last fetch time {0}." shows it.
[[nodiscard]] std::string FormatFetchTime(std::chrono::system_clock::time_point time);

// What a finished fetch hands to its completion callback.
struct FetchResult {
    LastFetchStatus status = LastFetchStatus::Pending; // Success or Failure once finished
    bool fromCache = false; // true when values fetched within the cache expiration were reused
};

class IRemoteConfig {
public:
    using FetchCallback = std::function<void(const FetchResult&)>;
    using ActivateCallback = std::function<void(bool changed)>;

    virtual ~IRemoteConfig() = default;

    // Asks for fresh values. Values fetched less than cacheExpirationSeconds ago are
    // reused without asking the server (0 always asks). `onComplete` runs later,
    // inside the platform pump; the information record is updated just before it.
    virtual void FetchAsync(double cacheExpirationSeconds, FetchCallback onComplete) = 0;
    // Makes the last fetched values the ones the getters return, and keeps them for the
    // next launch. `onComplete` runs later, inside the platform pump, with true when
    // fetched values not yet activated replaced the active ones.
    virtual void ActivateAsync(ActivateCallback onComplete) = 0;

    [[nodiscard]] virtual ConfigInfo Info() const = 0;

    // Active values; a key the service does not hold reads as 0, false and "".
    [[nodiscard]] virtual std::int64_t GetLong(std::string_view key) const = 0;
    [[nodiscard]] virtual bool GetBool(std::string_view key) const = 0;
    [[nodiscard]] virtual std::string GetString(std::string_view key) const = 0;
    [[nodiscard]] virtual bool HasKey(std::string_view key) const = 0;
};
