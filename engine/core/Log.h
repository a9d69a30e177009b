#pragma once
#include <fmt/core.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Plain log lines. Game code writes them through Debug:: the way the game's
// own diagnostics are phrased ("Prefab null"); tests capture them with LogCapture.
//
// A line with values is written from a format the compiler checks against them,
// Debug::LogError("agent {} found no path to {}", id, where), so a missing value or a
// stray brace fails the build instead of the line. A line with no values is written as
// it stands: its braces are text. Floats keep the six decimals the game's lines have
// always shown with "{:.6f}".
enum class LogLevel { Info, Warning, Error };

using LogSink = std::function<void(LogLevel, std::string_view)>;

class Debug {
public:
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    template <typename Arg, typename... Args>
    static void Log(fmt::format_string<Arg, Args...> format, Arg&& arg, Args&&... args) {
        WriteFormatted(LogLevel::Info, format, fmt::make_format_args(arg, args...));
    }
    template <typename Arg, typename... Args>
    static void LogWarning(fmt::format_string<Arg, Args...> format, Arg&& arg, Args&&... args) {
        WriteFormatted(LogLevel::Warning, format, fmt::make_format_args(arg, args...));
    }
    template <typename Arg, typename... Args>
    static void LogError(fmt::format_string<Arg, Args...> format, Arg&& arg, Args&&... args) {
        WriteFormatted(LogLevel::Error, format, fmt::make_format_args(arg, args...));
    }
    template <typename Arg, typename... Args>
    static void Write(LogLevel level, fmt::format_string<Arg, Args...> format, Arg&& arg, Args&&... args) {
        WriteFormatted(level, format, fmt::make_format_args(arg, args...));
    }

    // Replaces where lines go; returns the previous sink. An empty sink restores stderr.
    static LogSink SetSink(LogSink sink);
    // Lines below this level are dropped (headless sims run at Warning).
    static void SetMinimumLevel(LogLevel level);

private:
    // One body for every format: a line nobody will see is not formatted at all.
    static void WriteFormatted(LogLevel level, fmt::string_view format, fmt::format_args args);
};

// Collects every line written while it lives; the previous sink is restored after.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    [[nodiscard]] const std::vector<std::string>& Lines() const { return _lines; }
    [[nodiscard]] int Count(std::string_view text) const;         // lines equal to text
    [[nodiscard]] bool Contains(std::string_view fragment) const; // any line containing it
    void Clear() { _lines.clear(); }

private:
    std::vector<std::string> _lines;
    LogSink _previous;
};
