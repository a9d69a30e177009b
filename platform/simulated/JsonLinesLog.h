#pragma once
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

class PlatformScheduler;

// One line of a JsonLinesLog, its fields named in any order. It is written as a JSON object
// with its keys in byte order, the order nlohmann::json keeps them in, so a line reads byte
// for byte as the dump() of the same object would; a key named again keeps its last value.
// Strings are kept as UTF-8, with a byte that is no part of a UTF-8 character written as
// U+FFFD; a NaN or an infinity is written null. Keeps its memory from line to line.
class JsonLine {
public:
    JsonLine& Add(std::string_view key, std::string_view text);
    JsonLine& Add(std::string_view key, const char* text) { return Add(key, std::string_view(text)); }
    JsonLine& Add(std::string_view key, const std::string& text) { return Add(key, std::string_view(text)); }
    JsonLine& Add(std::string_view key, bool value);
    JsonLine& Add(std::string_view key, int value) { return Add(key, static_cast<long long>(value)); }
    JsonLine& Add(std::string_view key, long long value);
    JsonLine& Add(std::string_view key, double value);

    void Clear();
    // The object, `{"a":1,"b":"x"}`, added to the end of `out`.
    void AppendTo(std::string& out);

private:
    struct Field {
        std::size_t at;          // where the key's text starts in _text
        std::size_t keyLength;   // the key as named, unescaped
        std::size_t valueLength; // the value's JSON text, right after the key
    };
    // Starts the field's value in _text; the caller appends the value's JSON text.
    void BeginField(std::string_view key);

    std::vector<Field> _fields;
    std::string _text;               // each field's key then its value's JSON text, back to back
    std::vector<std::size_t> _order; // AppendTo's field order by key
};

// What a simulated SDK "sent": one JSON object per line, appended to a file in
// the save folder (analytics.jsonl, ...) and kept in memory, so that tests and
// the autoplay bot can read it back. Each line gets "t", the frame clock's
// seconds, when a scheduler is given. Owns the file; flushes after every line.
// Lines are built in kept memory: an SDK's line costs no allocation once the first
// few lines have grown it.
class JsonLinesLog {
public:
    // An empty path keeps the lines in memory only.
    JsonLinesLog(std::filesystem::path file, const PlatformScheduler* clock);

    // Sends one line, its fields named by fill(JsonLine&).
    template <class Fill> void Write(Fill&& fill) {
        _line.Clear();
        fill(_line);
        Send();
    }

    // Every line written by this object (not those of earlier runs in the file).
    [[nodiscard]] std::size_t LineCount() const { return _ends.size(); }
    [[nodiscard]] std::string_view LineText(std::size_t index) const; // as in the file, without its newline
    // The same lines read as JSON, parsed when first asked for.
    [[nodiscard]] const std::vector<nlohmann::json>& Lines() const;
    [[nodiscard]] const std::filesystem::path& File() const { return _file; }

    // Memory taken at the first line: the busiest log (the ads', about 400 lines and 50 KB a
    // game hour) fills it in more than an hour; a log that sends nothing takes none.
    static constexpr std::size_t kKeptBytes = std::size_t{64} * 1024;
    static constexpr std::size_t kKeptLines = 1024;

private:
    void Send();

    std::filesystem::path _file;
    const PlatformScheduler* _clock; // may be null: lines then carry no time
    std::ofstream _out;
    bool _fileFailed = false;                    // the file could not be opened; already logged once
    JsonLine _line;                              // the line being written
    std::string _text;                           // every line of this object, each ended by '\n'
    std::vector<std::size_t> _ends;              // where each line's newline is in _text
    mutable std::vector<nlohmann::json> _parsed; // Lines(), the first lines parsed so far
};
