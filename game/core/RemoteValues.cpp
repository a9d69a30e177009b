/*
 * Turns the text of a remote configuration value into a checked number or switch. RemoteInteger
 * and RemoteBool find the key's row in the table, fetch the text with RawText, and let
 * CheckRemoteInteger or CheckRemoteBool judge it. A rejected value goes to Warn and comes back as
 * nullopt, which tells the caller to keep its own value. The functions keep no state between
 * calls; the memory of past warnings belongs to the caller.
 */
#include "game/core/RemoteValues.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <locale>
#include <sstream>

#include "engine/core/Log.h"
#include "platform/IRemoteConfig.h"

namespace {
constexpr std::int64_t kDay = std::int64_t{24} * 60 * 60; // seconds: no wait in the game is meant to be longer

// One row per key the game reads. Keep the bounds wide enough for any sensible tuning
// and tight enough that no value can stop the game working or flood the player.
constexpr RemoteRange kRanges[] = {
    {"showInterAdsTime", RemoteKind::Integer, 1, kDay,
     "seconds between interstitials; 0 would show one at every listed event"},
    {"canShowInter", RemoteKind::Bool, 0, 1, "whether interstitials are shown at all", true},
    {"showRewardMoneyTime", RemoteKind::Integer, 1, kDay,
     "seconds before the money box shows again; 0 would show it every frame"},
    {"showRewardSpeedTime", RemoteKind::Integer, 1, kDay,
     "seconds before the bicycle shows again; 0 would show it every frame"},
    {"moneyValue", RemoteKind::IntegerText, 1, 1000,
     "coins per banknote; 0 or less earns nothing, a huge value buys the whole hospital with one pile"},
    {"startWithMusic", RemoteKind::Bool, 0, 1, "whether the music plays from the start", true},
    {"interFirstSessionGraceSeconds", RemoteKind::Integer, 0, 3600,
     "seconds of a first session without interstitials; beyond an hour it is a setting for no ads"},
    {"interAfterRewardedSeconds", RemoteKind::Integer, 0, 3600,
     "seconds without an interstitial after a rewarded ad"},
    {"interMaxPerHour", RemoteKind::Integer, 0, 120, "interstitials at most per hour of play"},
};

std::string Lower(std::string_view text) {
    std::string lower(text);
    // The cast to unsigned char matters: std::tolower has undefined behaviour for a negative char,
    // which a byte above 127 can be.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// Returns a view into the caller's text, not a copy, so the result lives only as long as that
// text. A text of nothing but spaces becomes empty.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// The text of a value as the service holds it; nullopt when the key is absent. A
// service that keeps typed values and no text (never the real one, which keeps text)
// is asked through the typed getter instead: an empty text is no value of any kind.
std::optional<std::string> RawText(const IRemoteConfig* remote, const RemoteRange& range) {
    if (!remote || !remote->HasKey(range.key)) return std::nullopt;
    std::string text = remote->GetString(range.key);
    if (!text.empty()) return text;
    // Only an empty text gets here. Typed values are written out as text so that they pass the
    // same checks as the others; an empty IntegerText stays empty, and CheckRemoteInteger rejects
    // it as not a whole number.
    switch (range.kind) {
    case RemoteKind::Integer: return std::to_string(remote->GetLong(range.key));
    case RemoteKind::Bool: return remote->GetBool(range.key) ? "true" : "false";
    case RemoteKind::IntegerText: return text;
    }
    return text;
}

// The mark joins key and value, such as "moneyValue=abc": the same bad value stays quiet the
// second time, while a different bad value for that key is logged again. Without a set, every call
// logs.
void Warn(std::string_view key, const std::string& line, const std::string& seen, RemoteWarnings* warnings) {
    if (warnings) {
        std::string mark = std::string(key) + "=" + seen;
        if (warnings->contains(mark)) return;
        warnings->insert(std::move(mark));
    }
    Debug::LogWarning(line);
}

// Unlike a bad value, a key without a row is logged at each read, because this does not go through
// Warn.
const RemoteRange* RowFor(std::string_view key) {
    const RemoteRange* range = FindRemoteRange(key);
    if (!range)
        Debug::LogError("remote config: \"{}\" has no row in the range table (game/core/RemoteValues.cpp); the "
                        "designer's value stays",
                        key);
    return range;
}
} // namespace

std::span<const RemoteRange> RemoteRanges() { return kRanges; }

// The match is exact, including case. The pointer leads into a constant table and stays valid for
// the whole run.
const RemoteRange* FindRemoteRange(std::string_view key) {
    for (const RemoteRange& range : kRanges)
        if (range.key == key) return &range;
    return nullptr;
}

// Tries a strict integer parse first and a decimal parse second, then applies the inclusive
// bounds. `problem` is written only on failure, worded to follow the key and value in the warning.
std::optional<std::int64_t> CheckRemoteInteger(const RemoteRange& range, std::string_view text, std::string& problem) {
    const std::string_view trimmed = Trimmed(text);
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
    // The end must be reached: "12abc" parses as 12 but stops at the "a", so it is not whole.
    bool whole = !trimmed.empty() && ec == std::errc() && end == trimmed.data() + trimmed.size();
    // IntegerText is left out, so "30.0" is refused for moneyValue although a key of kind Integer
    // accepts it.
    if (!whole && range.kind == RemoteKind::Integer && !trimmed.empty()) {
        // The service reads "30.0" as 30; a number too large for 64 bits is simply out of range.
        double real = 0.0;
        std::istringstream in{std::string(trimmed)};
        // The classic locale keeps the dot as decimal separator, whatever the program's global
        // locale is.
        in.imbue(std::locale::classic());
        if (in >> real && in.peek() == std::char_traits<char>::eof() && std::isfinite(real)) {
            // The bounds are compared while the value is still a double, because converting one
            // that does not fit into 64 bits is undefined behaviour. "1e30" stops here.
            if (real < static_cast<double>(range.min) || real > static_cast<double>(range.max)) {
                problem = "is outside " + std::to_string(range.min) + ".." + std::to_string(range.max);
                return std::nullopt;
            }
            value = static_cast<std::int64_t>(real);
            whole = true;
        }
    }
    if (!whole) {
        // `ec` still holds the result of the integer parse. A moneyValue of twenty nines skips the
        // decimal parse and is reported as outside 1..1000, not as a malformed number.
        problem = ec == std::errc::result_out_of_range
                      ? "is outside " + std::to_string(range.min) + ".." + std::to_string(range.max)
                      : "is not a whole number";
        return std::nullopt;
    }
    if (value < range.min || value > range.max) {
        problem = "is outside " + std::to_string(range.min) + ".." + std::to_string(range.max);
        return std::nullopt;
    }
    return value;
}

std::optional<bool> CheckRemoteBool(std::string_view text, std::string& problem) {
    // Trimming and lowering come first, so " ON " matches "on". The comparison is with whole
    // words: "2" or "1.0" is neither true nor false.
    const std::string lower = Lower(Trimmed(text));
    for (const char* yes : {"1", "true", "yes", "on"})
        if (lower == yes) return true;
    for (const char* no : {"0", "false", "no", "off"})
        if (lower == no) return false;
    problem = "is not true or false";
    return std::nullopt;
}

std::optional<std::int64_t> RemoteInteger(const IRemoteConfig* remote, std::string_view key,
                                          RemoteWarnings* warnings) {
    // The row is looked up before the service is tested, so a key missing from the table shows up
    // in the log even when there is no service.
    const RemoteRange* range = RowFor(key);
    if (!range || !remote) return std::nullopt;
    const std::optional<std::string> text = RawText(remote, *range);
    if (!text) {
        return std::nullopt; // normal before the first fetch is activated: nothing to warn about
    }
    std::string problem;
    std::optional<std::int64_t> value = CheckRemoteInteger(*range, *text, problem);
    if (!value)
        Warn(key,
             "remote config: \"" + std::string(key) + "\" = \"" + *text + "\" " + problem + " (" +
                 std::string(range->why) + "); the designer's value stays",
             *text, warnings);
    return value;
}

std::optional<bool> RemoteBool(const IRemoteConfig* remote, std::string_view key, RemoteWarnings* warnings) {
    const RemoteRange* range = RowFor(key);
    if (!range || !remote) return std::nullopt;
    const std::optional<std::string> text = RawText(remote, *range);
    if (!text) {
        // Needs a service that lacks the key: canShowInter then reads false. With no service at
        // all the function has already returned nullopt, and the designer's value stays.
        if (range->missingReadsAsOff) return false;
        return std::nullopt; // normal before the first fetch is activated
    }
    std::string problem;
    std::optional<bool> value = CheckRemoteBool(*text, problem);
    // An unreadable text does not count as off, even for a switch marked missingReadsAsOff:
    // "maybe" gives a warning and nullopt.
    if (!value)
        Warn(key, "remote config: \"" + std::string(key) + "\" = \"" + *text + "\" " + problem + "; the designer's value stays",
             *text, warnings);
    return value;
}
