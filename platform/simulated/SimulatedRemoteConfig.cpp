/*
 * Plays a remote configuration service from a local JSON document. A fetch waits on the scheduler
 * and then fills the fetched set; the getters read the active set, which changes only when an
 * activation copies the fetched one over it. Both sets, the fetch time and the activated flag are
 * saved after a successful server read or an activation that had something to copy, and the
 * constructor loads them, so a restart resumes the same state. Posted callbacks hold a weak
 * pointer to a member, which tells them whether the object still exists.
 */
#include "platform/simulated/SimulatedRemoteConfig.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>

#include "engine/core/Log.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
std::string Lower(std::string_view text) {
    std::string lower(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, and a plain char may be negative for bytes above 127.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

std::int64_t ToMilliseconds(std::chrono::system_clock::time_point time) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

// The text form the real service keeps for a value of its console.
std::optional<std::string> ValueText(const json& value) {
    // Taken as it is, since dump() would put quotes around it. Numbers do go through dump(), so 30
    // is kept as "30" and 30.0 as "30.0"; arrays and objects become compact JSON text.
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
    if (value.is_null()) return std::nullopt;
    return value.dump();
}
} // namespace

SimulatedRemoteConfig::SimulatedRemoteConfig(PlatformScheduler& scheduler, SimulatedRemoteConfigOptions options)
    : _scheduler(scheduler), _options(std::move(options)) {
    LoadKeptValues();
}

std::chrono::system_clock::time_point SimulatedRemoteConfig::WallNow() const {
    return _options.wallClock ? _options.wallClock() : std::chrono::system_clock::now();
}

void SimulatedRemoteConfig::FetchAsync(double cacheExpirationSeconds, FetchCallback onComplete) {
    const double age = std::chrono::duration<double>(WallNow() - _info.fetchTime).count();
    // Decided at the request, not at completion. After a fetch 600 seconds ago, an expiration of
    // 3600 is served from the cache, while 0 goes to the server whatever the age.
    const bool fromCache = _hasFetched && cacheExpirationSeconds > 0.0 && age < cacheExpirationSeconds;
    ++_fetchesInFlight;
    _info.lastFetchStatus = LastFetchStatus::Pending;
    std::weak_ptr<bool> alive = _alive;
    _scheduler.Post(fromCache ? 0.0 : _options.latencySeconds,
                    [this, alive, fromCache, onComplete = std::move(onComplete)] {
                        // The weak pointer must be tested before anything is reached through this,
                        // which dangles once the object is destroyed.
                        if (!alive.expired()) CompleteFetch(fromCache, onComplete);
                    });
}

void SimulatedRemoteConfig::CompleteFetch(bool fromCache, const FetchCallback& onComplete) {
    LastFetchStatus status = LastFetchStatus::Success;
    if (!fromCache) {
        Values values;
        status = ReadServer(values) ? LastFetchStatus::Success : LastFetchStatus::Failure;
        if (status == LastFetchStatus::Success) {
            // Replaced only on success: a failed fetch leaves the earlier values and fetch time,
            // so the next cache decision still counts from the last success.
            _fetched = std::move(values);
            _hasFetched = true;
            _fetchedActivated = false;
            _info.fetchTime = WallNow();
            // Saves the members as they stand, so it has to follow the four assignments above.
            SaveKeptValues();
        }
    }
    // Counted down before the callback runs, so the callback sees the settled status in Info() and
    // may start another fetch itself.
    --_fetchesInFlight;
    // With two fetches in flight, the first to complete leaves the count at 1 and Info() at
    // Pending, though its own callback already gets its real result.
    _info.lastFetchStatus = _fetchesInFlight > 0 ? LastFetchStatus::Pending : status;
    if (onComplete) onComplete(FetchResult{status, fromCache});
}

void SimulatedRemoteConfig::ActivateAsync(ActivateCallback onComplete) {
    std::weak_ptr<bool> alive = _alive;
    _scheduler.Post(0.0, [this, alive, onComplete = std::move(onComplete)] {
        if (alive.expired()) return;
        // Tells whether a fetch was waiting, not whether a value differs: fetching identical
        // values again still reports true, and a second activation without a new fetch reports
        // false.
        const bool changed = _hasFetched && !_fetchedActivated;
        if (changed) {
            // Copied rather than moved, because SaveKeptValues writes the fetched set as well.
            _active = _fetched;
            _fetchedActivated = true;
            SaveKeptValues();
        }
        if (onComplete) onComplete(changed);
    });
}

bool SimulatedRemoteConfig::ReadServer(Values& values) const {
    const std::string file = _options.serverDocument.string();
    if (_options.failFetches) {
        Debug::LogWarning("remote config: fetch failed: the simulated server is set to fail (no network)");
        return false;
    }
    std::ifstream in(_options.serverDocument);
    if (!in) {
        Debug::LogError(
            "remote config: fetch failed: cannot read the server document {} (point --remote-config at a JSON file)",
            file);
        return false;
    }
    // With exceptions turned off, a syntax error yields a discarded value, tested next.
    json document = json::parse(in, nullptr, false);
    if (document.is_discarded()) {
        Debug::LogError("remote config: fetch failed: {} is not valid JSON; the active values stay", file);
        return false;
    }
    if (!document.is_object()) {
        Debug::LogError("remote config: fetch failed: {} must hold one JSON object of key -> value, not a {}", file,
                        document.type_name());
        return false;
    }
    // Reached once every cause of failure is ruled out, so a failed read adds nothing to values. A
    // null entry is only left out and does not fail the fetch.
    for (const auto& [key, value] : document.items()) {
        if (auto text = ValueText(value))
            values.emplace(key, std::move(*text));
        else
            Debug::LogWarning("remote config: {}: key \"{}\" is null; the service will not hold it", file, key);
    }
    return true;
}

std::string SimulatedRemoteConfig::KeptName() const {
    return _options.keptText ? _options.keptText->name : _options.keptValuesFile.string();
}

std::optional<std::string> SimulatedRemoteConfig::ReadKeptText() const {
    // When keptText is set it takes the place of the file entirely, even if it has no read
    // function.
    if (_options.keptText) return _options.keptText->read ? _options.keptText->read() : std::nullopt;
    if (_options.keptValuesFile.empty()) return std::nullopt;
    std::error_code ec;
    // No file is the normal first launch, so it gives nullopt and no warning.
    if (!fs::exists(_options.keptValuesFile, ec)) return std::nullopt;
    std::ifstream in(_options.keptValuesFile);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool SimulatedRemoteConfig::WriteKeptText(const std::string& text) const {
    if (_options.keptText) {
        // Having no write function counts as success, as an empty path does below: keeping nothing
        // is then the chosen setting.
        if (!_options.keptText->write || _options.keptText->write(text)) return true;
        Debug::LogError("remote config: cannot write {}; the values are not kept for the next launch", KeptName());
        return false;
    }
    if (_options.keptValuesFile.empty()) return true;
    std::error_code ec;
    if (_options.keptValuesFile.has_parent_path()) fs::create_directories(_options.keptValuesFile.parent_path(), ec);
    // Write beside and rename over, so a kill mid-write leaves the previous file whole.
    const fs::path temporary = _options.keptValuesFile.string() + ".tmp";
    {
        // The inner block closes the stream, and so flushes it, before the file is renamed.
        std::ofstream out(temporary, std::ios::trunc);
        out << text;
        if (!out) {
            Debug::LogError("remote config: cannot write {}; the values are not kept for the next launch",
                            temporary.string());
            return false;
        }
    }
    fs::rename(temporary, _options.keptValuesFile, ec);
    if (ec) {
        Debug::LogError("remote config: cannot replace {} ({}); the values are not kept for the next launch",
                        _options.keptValuesFile.string(), ec.message());
        return false;
    }
    return true;
}

void SimulatedRemoteConfig::LoadKeptValues() {
    const std::optional<std::string> text = ReadKeptText();
    if (!text) return;
    json kept = json::parse(*text, nullptr, false);
    auto readValues = [](const json& object, Values& into) {
        if (!object.is_object()) return false;
        for (const auto& [key, value] : object.items()) {
            if (!value.is_string()) return false;
            into.emplace(key, value.get<std::string>());
        }
        return true;
    };
    // Filled apart from the members, so a bad entry halfway through leaves _active and _fetched
    // empty.
    Values active;
    Values fetched;
    bool ok = kept.is_object();
    try {
        ok = ok && readValues(kept.value("activated", json::object()), active) &&
             readValues(kept.value("fetched", json::object()), fetched);
        if (ok) {
            _fetchedActivated = kept.value("fetchedActivated", true);
            _info.fetchTime = std::chrono::system_clock::time_point(
                std::chrono::milliseconds(kept.value("lastFetchTimeMs", std::int64_t{0})));
        }
    } catch (const json::exception&) {
        ok = false; // a field of the wrong type
    }
    if (!ok) {
        // Undoes what the try block may already have set: with fetchedActivated false and a text
        // in lastFetchTimeMs, the flag is stored before the exception comes.
        _fetchedActivated = true;
        _info.fetchTime = {};
        Debug::LogWarning(
            "remote config: kept values in {} are unreadable; starting with empty values until the next fetch",
            KeptName());
        return;
    }
    _active = std::move(active);
    _fetched = std::move(fetched);
    // SaveKeptValues writes "fetched" only after a successful fetch, so the key's presence
    // restores the flag, even for a fetch that held no keys.
    _hasFetched = kept.contains("fetched");
}

void SimulatedRemoteConfig::SaveKeptValues() const {
    if (!_options.keptText && _options.keptValuesFile.empty()) return;
    json kept = {{"activated", _active},
                 {"lastFetchTimeMs", ToMilliseconds(_info.fetchTime)},
                 {"fetchedActivated", _fetchedActivated}};
    if (_hasFetched) kept["fetched"] = _fetched;
    (void)WriteKeptText(kept.dump(2) + "\n");
}

bool SimulatedRemoteConfig::HasKey(std::string_view key) const { return _active.find(key) != _active.end(); }

std::string SimulatedRemoteConfig::GetString(std::string_view key) const {
    auto it = _active.find(key);
    // A missing key and a key with empty text read the same here; HasKey tells them apart.
    return it == _active.end() ? std::string() : it->second;
}

std::int64_t SimulatedRemoteConfig::GetLong(std::string_view key) const {
    auto it = _active.find(key);
    if (it == _active.end()) return 0;
    const std::string& text = it->second;
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "12" returns here, while "12.5" stops at the dot and goes on
    // to the slower reading below.
    if (ec == std::errc() && end == text.data() + text.size()) return value;
    // A number with a fraction ("30.0") reads as its integer part, as the real service does.
    double real = 0.0;
    std::istringstream in(text);
    // The classic locale keeps the dot as decimal sign whatever the global locale is.
    in.imbue(std::locale::classic());
    // The cast drops the fraction, so "30.7" gives 30 and "-2.9" gives -2. The bound lies just
    // under 2^63, about 9.22e18, beyond which the cast would be undefined.
    if (in >> real && in.peek() == std::char_traits<char>::eof() && std::isfinite(real) && std::fabs(real) < 9.2e18)
        return static_cast<std::int64_t>(real);
    Debug::LogWarning("remote config: \"{}\" = \"{}\" is not an integer; reading 0", key, text);
    return 0;
}

bool SimulatedRemoteConfig::GetBool(std::string_view key) const {
    auto it = _active.find(key);
    if (it == _active.end()) return false;
    // Lowered first, so "Yes" and "TRUE" match. The whole text is compared: "2", or " true" with
    // its leading space, is in neither list and reads false with a warning.
    const std::string text = Lower(it->second);
    for (const char* yes : {"1", "true", "t", "yes", "y", "on"})
        if (text == yes) return true;
    for (const char* no : {"0", "false", "f", "no", "n", "off", ""})
        if (text == no) return false;
    Debug::LogWarning("remote config: \"{}\" = \"{}\" is not a boolean; reading false", key, it->second);
    return false;
}
