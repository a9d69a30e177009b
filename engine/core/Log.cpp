/*
 * Routes each line to one process-wide sink if set, otherwise to stderr behind a level prefix and
 * a minimum-level filter. Plain messages go straight to Write; those with values pass through
 * WriteFormatted, which formats only what will be heard. LogCapture installs itself as the sink
 * and puts the previous one back on destruction.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <string>

namespace {
LogSink& CurrentSink() {
    // Built on first use, so lines written during static initialisation find a ready sink.
    static LogSink sink;
    return sink;
}
LogLevel& MinimumLevel() {
    static LogLevel level = LogLevel::Info;
    return level;
}
const char* Prefix(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "";
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Error: return "error: ";
    }
    return "";
}
// A sink sees every level; stderr only those at or above the minimum.
bool Heard(LogLevel level) { return CurrentSink() || level >= MinimumLevel(); }
} // namespace

void Debug::Log(std::string_view message) { Write(LogLevel::Info, message); }
void Debug::LogWarning(std::string_view message) { Write(LogLevel::Warning, message); }
void Debug::LogError(std::string_view message) { Write(LogLevel::Error, message); }

void Debug::WriteFormatted(LogLevel level, fmt::string_view format, fmt::format_args args) {
    if (!Heard(level)) return;
    Write(level, fmt::vformat(format, args));
}

void Debug::Write(LogLevel level, std::string_view message) {
    if (CurrentSink()) {
        CurrentSink()(level, message);
        return;
    }
    if (level < MinimumLevel()) return;
    // A string_view need not end in a null, so its length is passed as the precision.
    std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(message.size()), message.data());
}

LogSink Debug::SetSink(LogSink sink) {
    LogSink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

void Debug::SetMinimumLevel(LogLevel level) { MinimumLevel() = level; }

LogCapture::LogCapture() {
    _previous = Debug::SetSink([this](LogLevel, std::string_view line) { _lines.emplace_back(line); });
}

// Nested captures must end in reverse order, or this restores a sink pointing at a dead capture.
LogCapture::~LogCapture() { Debug::SetSink(std::move(_previous)); }

int LogCapture::Count(std::string_view text) const {
    int n = 0;
    for (const auto& line : _lines) n += line == text ? 1 : 0;
    return n;
}

bool LogCapture::Contains(std::string_view fragment) const {
    for (const auto& line : _lines)
        if (line.find(fragment) != std::string::npos) return true;
    return false;
}
