#pragma once
#include <filesystem>
#include <fstream>
#include <vector>

#include <nlohmann/json.hpp>

class PlatformScheduler;

// What a simulated SDK "sent": one JSON object per line, appended to a file in
// the save folder (analytics.jsonl, ...) and kept in memory, so that tests and
// the autoplay bot can read it back. Each line gets "t", the frame clock's
// seconds, when a scheduler is given. Owns the file; flushes after every line.
class JsonLinesLog {
public:
    // An empty path keeps the lines in memory only.
    JsonLinesLog(std::filesystem::path file, const PlatformScheduler* clock);

    void Write(nlohmann::json line);

    // Every line written by this object (not those of earlier runs in the file).
    [[nodiscard]] const std::vector<nlohmann::json>& Lines() const { return _lines; }
    [[nodiscard]] const std::filesystem::path& File() const { return _file; }

private:
    std::filesystem::path _file;
    const PlatformScheduler* _clock; // may be null: lines then carry no time
    std::ofstream _out;
    bool _fileFailed = false; // the file could not be opened; already logged once
    std::vector<nlohmann::json> _lines;
};
