#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Plain log lines. Game code writes them through Debug:: the way the game's
// own diagnostics are phrased ("Prefab null"); tests capture them with LogCapture.
enum class LogLevel { Info, Warning, Error };

using LogSink = std::function<void(LogLevel, std::string_view)>;

class Debug {
public:
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // Replaces where lines go; returns the previous sink. An empty sink restores stderr.
    static LogSink SetSink(LogSink sink);
    // Lines below this level are dropped (headless sims run at Warning).
    static void SetMinimumLevel(LogLevel level);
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
