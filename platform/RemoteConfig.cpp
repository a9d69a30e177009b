/*
 * Turns a fetch's status and time into text.
 */
#include <ctime>

#include "platform/IRemoteConfig.h"

std::string_view ToString(LastFetchStatus status) {
    switch (status) {
    case LastFetchStatus::Success: return "Success";
    case LastFetchStatus::Failure: return "Failure";
    case LastFetchStatus::Pending: return "Pending";
    }
    // Reached only by a value outside the enum.
    return "Pending";
}

std::string FormatFetchTime(std::chrono::system_clock::time_point time) {
    std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    // A four-digit year needs 23 characters plus the terminator.
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc);
    return text;
}
