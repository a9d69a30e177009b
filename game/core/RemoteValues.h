#pragma once
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>

class IRemoteConfig;

// Every remote configuration value the game reads, with the range it may take. A value
// outside its range or one that is not of its kind ("abc" for a time) leaves the
// designer's value in force, with one warning that names the key and the value. Whoever adds a remote key adds its row to the table in
// RemoteValues.cpp; reading a key without a row is an error in the log. A key not set
// at all (normal before the first fetch is activated) keeps the designer's value silently.

enum class RemoteKind {
    Integer,     // a whole number (the service's long); "30.0" reads as 30
    Bool,        // true/false, 1/0, yes/no, on/off, any case
    IntegerText, // a string that holds a 32-bit whole number ("moneyValue")
};

struct RemoteRange {
    std::string_view key;
    RemoteKind kind;
    std::int64_t min; // inclusive; unused for Bool
    std::int64_t max; // inclusive; unused for Bool
    std::string_view why; // what the bounds protect, for the warning and the reader
    // A switch the service does not hold reads as off (the service's empty value: no
    // interstitials, no music before the first fetch), silently. False: a missing
    // value keeps the designer's, with a warning.
    bool missingReadsAsOff = false;
};

// The whole table, in one place.
[[nodiscard]] std::span<const RemoteRange> RemoteRanges();
[[nodiscard]] const RemoteRange* FindRemoteRange(std::string_view key);

// The keys a component has warned about with the value it saw, so that a value read
// again and again (a spawn loop) is warned about once. Optional; a component keeps one.
using RemoteWarnings = std::set<std::string, std::less<>>;

// The checked value of `key`, or nullopt when the designer's value must stay (no
// service, key absent, wrong kind, out of range; each but the first warned about once).
// A switch marked missingReadsAsOff reads false when absent.
[[nodiscard]] std::optional<std::int64_t> RemoteInteger(const IRemoteConfig* remote, std::string_view key,
                                                        RemoteWarnings* warnings = nullptr);
[[nodiscard]] std::optional<bool> RemoteBool(const IRemoteConfig* remote, std::string_view key,
                                             RemoteWarnings* warnings = nullptr);

// Checks a value's text against the key's row, as the getters do: the value, or nullopt
// with `problem` filled ("is not a whole number", "is outside 1..1000").
[[nodiscard]] std::optional<std::int64_t> CheckRemoteInteger(const RemoteRange& range, std::string_view text,
                                                             std::string& problem);
[[nodiscard]] std::optional<bool> CheckRemoteBool(std::string_view text, std::string& problem);
